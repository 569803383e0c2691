#include "rules/template_fill.h"

#include "text/chunk_writer.h"
#include "text/text_utils.h"

namespace derive {

const ExprString TemplateArgs::kNoText{};

namespace {

// The pieces from `piece` on, appended one by one, cutting the result at
// 255 characters.
bool FillCutting(Budget& budget, ExprString& out, const Pattern::Piece* piece,
                 const Pattern::Piece* end, const TemplateArgs& args, bool signsJoined) {
  for (; piece != end; ++piece) {
    AppendJoined(budget, out, piece->Literal(), signsJoined);
    AppendJoined(budget, out, args.At(piece->place).View(), signsJoined);
  }
  return signsJoined;
}

// 1 for true and 0 for false: the signs at the joins are combined with &
// and |, which take no branch.
unsigned Bit(bool holds) { return holds ? 1U : 0U; }

}  // namespace

// Most results are far shorter than 255 characters: while there is room,
// each piece is copied by whole chunks that reach past it, and the signs at
// the joins are worked out without branches from what each piece begins
// and ends with. Where room runs short, the rest goes piece by piece.
bool FillTemplate(Budget& budget, ExprString& out, const Pattern& pattern,
                  const TemplateArgs& args) {
  out.Clear();
  unsigned signsJoined = 0;
  unsigned endsWithSign = 0;
  const Pattern::Piece* const endOfSlots = pattern.EndOfSlots();
  const Pattern::Piece* const end = pattern.end();
  const Pattern::Piece* piece = pattern.begin();
  {
    ChunkWriter writer(out);
    for (; piece != endOfSlots; ++piece) {
      const ExprString& text = args.At(piece->place);
      const std::size_t textLength = text.Length();
      const std::size_t literalLength = piece->literalLength;
      if (!writer.HasRoomFor(Pattern::kLiteralBytes + textLength)) break;
      signsJoined |= endsWithSign & Bit(piece->beginsWithSign);
      endsWithSign = Bit(piece->endsWithSign) | (endsWithSign & Bit(literalLength == 0));
      // First and Last are NUL, no sign, for the empty text.
      signsJoined |= endsWithSign & Bit(IsSign(text.First()));
      endsWithSign = Bit(IsSign(text.Last())) | (endsWithSign & Bit(textLength == 0));
      writer.PutChunk<Pattern::kLiteralBytes>(piece->literal.data(), literalLength);
      writer.Put(text);
    }
    // The last piece, when it is a literal alone.
    if (piece == endOfSlots && piece != end && writer.HasRoomFor(Pattern::kLiteralBytes)) {
      signsJoined |= endsWithSign & Bit(piece->beginsWithSign);
      writer.PutChunk<Pattern::kLiteralBytes>(piece->literal.data(), piece->literalLength);
      ++piece;
    }
  }
  // Where room ran short, the rest goes piece by piece.
  if (piece == end) return signsJoined != 0;
  return FillCutting(budget, out, piece, end, args, signsJoined != 0);
}

}  // namespace derive
