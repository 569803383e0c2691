// Derives one expression through the installed engine; exit code 0 when the
// derivative is the expected one.
#include <derive/derive.h>

#include <cstdio>

int main() {
  bool failed = true;
  const derive::ExprString derivative = derive::DeriveExpression(derive::ExprString("x*x"), failed);
  std::printf("x*x -> '%.*s'%s\n", static_cast<int>(derivative.Length()), derivative.View().data(),
              failed ? " (failed)" : "");
  return !failed && derivative == "x+x" ? 0 : 1;
}
