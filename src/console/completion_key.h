#pragma once

#include <histedit.h>

namespace derive::console {

// Tab in the line editor: completes the function name begun before the
// cursor (the letters there) and opens its parenthesis. Where several names
// begin so, their common part is put in and the bell rung; where even that
// is typed already, the names are listed below the line and the line drawn
// again under them. A libedit editor function, bound with EL_ADDFN.
unsigned char CompleteFunctionNameKey(EditLine* editor, int key);

}  // namespace derive::console
