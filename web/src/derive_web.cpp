// The page's calls into the engine, the simplifier, the notation and the
// answer check, through embind. Each call takes plain values and gives a
// plain object; the engine and the simplifier's arena are kept from call
// to call, in the one object the page makes.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/answer_check.h"
#include "derive/pipeline.h"
#include "notation/notation.h"
#include "reader.h"
#include "regroup.h"
#include "simplify.h"

namespace derive::web {

namespace {

using emscripten::val;

val Diagnostic(int column, std::string_view message) {
  val diagnostic = val::object();
  diagnostic.set("column", column);
  diagnostic.set("message", std::string(message));
  return diagnostic;
}

std::string_view VerdictName(check::Verdict verdict) {
  switch (verdict) {
    case check::Verdict::kEqual:
      return "equal";
    case check::Verdict::kDifferent:
      return "different";
    case check::Verdict::kUnreadable:
      return "unreadable";
    case check::Verdict::kUndecided:
      break;
  }
  return "undecided";
}

double AsNumber(const simplify::Value& value) {
  switch (value.kind) {
    case simplify::Value::Kind::kNumber:
      return value.number;
    case simplify::Value::Kind::kOverflow:
      return value.number * std::numeric_limits<double>::infinity();
    case simplify::Value::Kind::kUndefined:
    case simplify::Value::Kind::kUnknown:
      break;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

bool Flag(const val& form, const char* name) {
  return form.hasOwnProperty(name) && form[name].as<bool>();
}

}  // namespace

class Session {
 public:
  // The line's answer as `derive -b` with these options writes it: the
  // output (the derivative and its steps, or an empty line), the
  // diagnostics, and whether it derived. `form`: {order, simplified,
  // latex, steps, common, at, atText}, as the options -n, -s, --latex,
  // --steps, -c and --at (x's value, and the point as the values name it).
  val Answer(const std::string& line, const val& form) {
    LineForm lineForm;
    lineForm.order = form.hasOwnProperty("order") ? form["order"].as<int>() : 1;
    lineForm.simplified = Flag(form, "simplified");
    lineForm.latex = Flag(form, "latex");
    lineForm.steps = Flag(form, "steps");
    lineForm.common = Flag(form, "common");
    if (form.hasOwnProperty("at")) {
      lineForm.at.push_back({.letter = 'x', .value = form["at"].as<double>()});
      lineForm.atText = form["atText"].as<std::string>();
    }
    AnswerLine(lineForm, scratch_, line, false, answer_);
    val diagnostics = val::array();
    for (const LineDiagnostic& said : answer_.diagnostics) {
      diagnostics.call<void>("push", Diagnostic(static_cast<int>(said.column), said.message));
    }
    val out = val::object();
    out.set("output", answer_.output);
    out.set("derived", answer_.status == 0);
    out.set("diagnostics", diagnostics);
    return out;
  }

  // The line in derive's language, or its first fault.
  val Read(const std::string& line, bool common) const {
    val read = val::object();
    if (common) {
      const notation::Translation translation = notation::FromCommon(line);
      read.set("text", translation.text);
      if (translation.error) {
        read.set("error", Diagnostic(translation.error->column, translation.error->message));
      } else if (translation.tooLong) {
        read.set("error", Diagnostic(0, "too long"));
      }
      return read;
    }
    read.set("text", line);
    if (const std::optional<notation::SyntaxError> error = notation::CheckSyntax(line)) {
      read.set("error", Diagnostic(error->column, error->message));
    }
    return read;
  }

  // The values of `text` at `count` evenly spaced points from `from` to
  // `to`: NaN where it has none, an infinity where it overflows. An input
  // is read as derive reads one; a derivative as the engine means it.
  val Values(const std::string& text, bool input, double from, double to, int count) {
    std::vector<double> values(static_cast<std::size_t>(std::max(count, 0)),
                               std::numeric_limits<double>::quiet_NaN());
    // Read once, evaluated at every point, as ValueAt reads and evaluates.
    const simplify::NodeScope scope(arena_);
    const simplify::MaybeExpr read =
        input ? simplify::Read(arena_, simplify::GroupQuotientsAsDeriveDoes(text))
              : simplify::Read(arena_, text);
    simplify::Point point;
    (void)point.Set("pi", std::numbers::pi);
    const double step = count > 1 ? (to - from) / (count - 1) : 0.0;
    for (std::size_t i = 0; read && i < values.size(); ++i) {
      (void)point.Set("x", from + step * static_cast<double>(i));
      values[i] = AsNumber(simplify::Evaluate(*read, point));
    }
    return val::global("Float64Array")
        .new_(emscripten::typed_memory_view(values.size(), values.data()));
  }

  // A text as LaTeX, as written (not simplified), or null. An input is
  // read as derive reads one. The common notation's pi is the letter.
  val Latex(const std::string& text, bool input, bool common) {
    const std::optional<std::string> latex =
        simplify::AsLatex(arena_, input ? simplify::GroupQuotientsAsDeriveDoes(text) : text, false);
    if (!latex) return val::null();
    std::string shown = *latex;
    if (common) simplify::TypesetPi(shown);
    return val(shown);
  }

  // The learner's answer, in derive's language, against a derivative.
  val Check(const std::string& expected, const std::string& answer) {
    const check::AnswerCheck result = check::CheckAnswer(arena_, expected, answer);
    val out = val::object();
    out.set("verdict", std::string(VerdictName(result.verdict)));
    out.set("sameForm", result.sameForm);
    if (result.difference) {
      out.set("at", result.difference->at);
      out.set("difference", check::DescribeDifference(*result.difference));
    }
    return out;
  }

 private:
  LineScratch scratch_;
  LineAnswer answer_;
  simplify::Arena arena_;
};

EMSCRIPTEN_BINDINGS(derive_web) {
  emscripten::class_<Session>("Session")
      .constructor<>()
      .function("answer", &Session::Answer)
      .function("read", &Session::Read)
      .function("latex", &Session::Latex)
      .function("values", &Session::Values)
      .function("check", &Session::Check);
}

}  // namespace derive::web
