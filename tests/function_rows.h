#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "catalog/functions.h"

namespace derive::testing {

// A table of cases with a row for every function: `check` is called with
// each catalog function and its row, found by the name `nameOf` gives the
// row. A function with no row, or a row that names no function, fails the
// test, naming it.
template <typename Row, typename NameOf, typename Check>
void ForEveryFunction(const std::vector<Row>& rows, NameOf nameOf, Check check) {
  for (const catalog::Function& function : catalog::kFunctions) {
    const Row* found = nullptr;
    for (const Row& row : rows) {
      if (std::string_view(nameOf(row)) == function.name) found = &row;
    }
    if (found == nullptr) {
      ADD_FAILURE() << function.name << " has no row in this table of cases";
      continue;
    }
    check(function, *found);
  }
  for (const Row& row : rows) {
    EXPECT_NE(catalog::FunctionNamed(nameOf(row)), nullptr)
        << nameOf(row) << " in this table of cases is no function of the catalog";
  }
}

}  // namespace derive::testing
