#pragma once

#include <gtest/gtest.h>

#include <string>

namespace test_support {

// Names the rows of a table of cases by their name field.
struct RowName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
    return std::string(row.param.name);
  }
};

}  // namespace test_support
