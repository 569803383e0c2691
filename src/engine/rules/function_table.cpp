#include "rules/function_table.h"

namespace derive {

// clang-format off
const std::array<FunctionRule, kFunctionCount> kFunctionRules = {{
    // name         derivative when D is "1"                   derivative for any other D
    {"arccosech", "-1/(abs{A}*sqrt({S}^2+1))",                  "-{D}/(abs{A}*sqrt({S}^2+1))"},
    {"arccotanh", "-1/({S}^2-1)",                               "-{D}/({S}^2-1)", true},
    {"arccosec",  "-1/(abs{A}*sqrt({S}^2-1))",                  "-{D}/(abs{A}*sqrt({S}^2-1))"},
    {"arccotan",  "-1/(1+{S}^2)",                               "-{D}/(1+{S}^2)"},
    {"arcsinh",   "1/(sqrt({S}^2+1))",                          "{D}/(sqrt({S}^2+1))"},
    {"arccosh",   "1/(sqrt({S}^2-1))",                          "{D}/(sqrt({S}^2-1))"},
    {"arctanh",   "1/(1-{S}^2)",                                "{D}/(1-{S}^2)"},
    {"arcsech",   "-1/(abs{A}*sqrt(1-{S}^2))",                  "-{D}/(abs{A}*sqrt(1-{S}^2))"},
    {"arctan",    "1/(1+{S}^2)",                                "{D}/(1+{S}^2)"},
    {"arcsin",    "1/(sqrt(1-{S}^2))",                          "{D}/(sqrt(1-{S}^2))"},
    {"arccos",    "-1/(sqrt(1-{S}^2))",                         "-{D}/(sqrt(1-{S}^2))"},
    {"arcsec",    "1/(abs{A}*sqrt({S}^2-1))",                   "{D}/(abs{A}*sqrt({S}^2-1))"},
    {"cosech",    "-4*cosh{A}/((2*sinh{A})^2)",                 "-4*cosh{A}*{D}/((2*sinh{A})^2)"},
    {"cotanh",    "-4/((e^{S}-e^(-{S}))^2)",                    "-4*{D}/((e^{S}-e^(-{S}))^2)"},
    {"cotan",     "-1/(sin{A}^2)",                              "-{D}/(sin{A}^2)"},
    {"cosec",     "-cosec{A}*cotan{A}",                         "-cosec{A}*cotan{A}*{D}"},
    {"sinh",      "cosh{A}",                                    "cosh{A}*{D}"},
    {"cosh",      "sinh{A}",                                    "sinh{A}*{D}"},
    {"tanh",      "1/(cosh{A}^2)",                              "{D}/(cosh{A}^2)"},
    {"sech",      "(-2*(e^{S}-e^(-1*{S})))/((e^{S}+e^(-1*{S}))^2)",
                  "{D}*(-2*(e^{S}-e^(-1*{S})))/((e^{S}+e^(-1*{S}))^2)"},
    {"sqrt",      "1/(2*sqrt{A})",                              "{D}/(2*sqrt{A})"},
    {"sec",       "sec{A}*tan{A}",                              "(sec{A}*tan{A})*{D}"},
    {"abs",       "abs{A}/{S}",                                 "{D}*abs{A}/{S}"},
    {"sin",       "cos{A}",                                     "cos{A}*{D}"},
    {"cos",       "-sin{A}",                                    "-sin{A}*{D}"},
    {"tan",       "1/(cos{A}^2)",                               "{D}/(cos{A}^2)"},
    {"ln",        "1/{S}",                                      "(1/{S})*{D}"},
}};
// clang-format on

const FunctionRule* FindFunction(std::string_view factor) {
  for (const FunctionRule& rule : kFunctionRules) {
    if (factor.starts_with(rule.name)) return &rule;
  }
  return nullptr;
}

}  // namespace derive
