/*
 * Checks that MinorUnits turns decimal amount text into whole hundredths, rounding the third
 * decimal half away from zero, trimming surrounding whitespace, and returning nothing for signs,
 * exponents, separators, stray text or sums above kMaxMinorUnits.
 */
#include "pelorixj/device/minor_units.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pelorixj {
namespace {

// What both families charge for an amount text; nothing: refused.
TEST(MinorUnits, TakeOnlyDecimalText) {
  // Four hundred digits overflow any integer type, so these cases show that long fractions still
  // round and long integer parts are refused.
  const std::string zeros(400, '0');
  const struct {
    std::string text;
    std::optional<int64_t> minorUnits;
  } cases[] = {
      {"12.50", 1250},
      {"0", 0},
      {"007", 700},
      {" \t12.5\r\n", 1250},
      {"0.125", 13},
      {"0.375", 38},
      {"1.005", 101},  // a double would hold these just below the half
      {"0.285", 29},
      {"10.075", 1008},
      {"2.675", 268},
      {"0.004", 0},
      {"0.0049999999999999999999", 0},
      {"0.005", 1},
      {"9999999999.99", kMaxMinorUnits},
      {"9999999999.994", kMaxMinorUnits},
      {"9999999999.995", std::nullopt},
      {"10000000000", std::nullopt},
      {"0." + zeros + "1", 0},
      {"1" + zeros, std::nullopt},
      {"12,50", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"-0.004", std::nullopt},
      {"-0", std::nullopt},
      {"+1", std::nullopt},
      {"12.50 EUR", std::nullopt},
      {"12.5.0", std::nullopt},
      {"1 000", std::nullopt},
      {".5", std::nullopt},
      {"5.", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {std::string("1\0", 2), std::nullopt},
  };
  // Streaming the text names whichever case failed.
  for (const auto& c : cases) EXPECT_EQ(MinorUnits(c.text), c.minorUnits) << c.text;
}

TEST(MinorUnits, HalvesRoundAwayFromZero) {
  // Runs every amount from 0.00 up to 999.99.
  for (int64_t cents = 0; cents < 100000; ++cents) {
    // Adding 100 before dropping the first digit keeps two places: cents 1234 gives "12.345"
    // expecting 1235, cents 5 gives "0.055" expecting 6.
    const std::string half = std::to_string(cents / 100) + "." + std::to_string(100 + cents % 100).substr(1) + "5";
    ASSERT_EQ(MinorUnits(half), cents + 1) << half;
  }
}

}  // namespace
}  // namespace pelorixj
