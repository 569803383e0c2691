/*
 * Writes an answer's output to the sink and reports its diagnostics in order, each with its own
 * column set in the given location.
 */
#include "answer_output.h"

namespace derive::console {

void WriteAnswer(const LineAnswer& answer, const Location& where, ByteSink& output,
                 Diagnostics& diagnostics) {
  output.Write(answer.output);
  ReportSaid(answer, where, diagnostics);
}

void ReportSaid(const LineAnswer& answer, const Location& where, Diagnostics& diagnostics) {
  for (const LineDiagnostic& said : answer.diagnostics) {
    diagnostics.Report(where.AtColumn(said.column), said.message);
  }
}

}  // namespace derive::console
