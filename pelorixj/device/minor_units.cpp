#include "pelorixj/device/minor_units.h"

#include <algorithm>
#include <cstddef>

namespace pelorixj {
namespace {

// The integer digits of the largest amount.
constexpr ptrdiff_t kMaxIntegerDigits = 10;

// White space in the "C" locale.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipDigits(const char* at, const char* end) { return std::find_if_not(at, end, IsDigit); }

}  // namespace

std::optional<int64_t> MinorUnits(const std::string& amount) {
  const char* begin = std::find_if_not(amount.data(), amount.data() + amount.size(), IsBlank);
  const char* end = amount.data() + amount.size();
  while (end > begin && IsBlank(end[-1])) --end;
  const char* integerEnd = SkipDigits(begin, end);
  const bool point = integerEnd < end && *integerEnd == '.';
  const char* fraction = point ? integerEnd + 1 : integerEnd;
  const char* fractionEnd = SkipDigits(fraction, end);
  if (integerEnd == begin || fractionEnd != end || (point && fractionEnd == fraction)) return std::nullopt;

  // Digit by digit, so that no binary fraction moves a half.
  const char* significant = std::find_if(begin, integerEnd, [](char c) { return c != '0'; });
  if (integerEnd - significant > kMaxIntegerDigits) return std::nullopt;
  int64_t minorUnits = 0;
  for (const char* digit = significant; digit < integerEnd; ++digit) minorUnits = minorUnits * 10 + (*digit - '0');
  const ptrdiff_t decimals = fractionEnd - fraction;
  for (ptrdiff_t i = 0; i < 2; ++i) minorUnits = minorUnits * 10 + (i < decimals ? fraction[i] - '0' : 0);
  // The third decimal decides: from half a minor unit up, away from zero.
  if (decimals > 2 && fraction[2] >= '5') ++minorUnits;
  if (minorUnits > kMaxMinorUnits) return std::nullopt;
  return minorUnits;
}

}  // namespace pelorixj
