/*
 * Reads one member of a parsed request object at a time, throwing JsonFieldError when it is
 * missing or of the wrong type. Member finds the key and WrongType names the key, the expected
 * type and the type found. Numbers all go through ReadNumber32, which ReadNumber8 narrows, and
 * hexadecimal reads build in layers: ReadString, then ReadHexText, then ReadHex.
 */
#include "pelorixj/core/json_fields.h"

#include <cmath>
#include <limits>

namespace pelorixj {
namespace {

using nlohmann::json;

// Only absence throws here: a member present as null is returned, and then fails the type check of
// the read that asked for it.
const json& Member(const json& request, const char* key) {
  const auto found = request.find(key);
  if (found == request.end()) throw JsonFieldError(std::string("missing member ") + key);
  return *found;
}

[[noreturn]] void WrongType(const char* expected, const char* key, const json& value) {
  throw JsonFieldError(std::string(key) + " must be " + expected + ", but is " + value.type_name());
}

// Clamps before the cast, since casting an out-of-range double to int32_t is undefined: 3.9 gives
// 3, -3.9 gives -3, 1e10 gives 2147483647.
int32_t TruncateSaturated(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

json ParseJsonRequest(const std::string& text) {
  // With exceptions off, unparsable text gives a discarded value, which is no object and so throws
  // here.
  json request = json::parse(text, nullptr, false);
  if (!request.is_object()) throw JsonFieldError("the request is no JSON object");
  return request;
}

uint32_t ReadNumber32(const json& request, const char* key) {
  const json& value = Member(request, key);
  // 4294967297 gives 1; -1 gives 4294967295; -1.5 truncates to -1 and so also gives 4294967295.
  if (value.is_number_unsigned()) return static_cast<uint32_t>(value.get<uint64_t>());
  if (value.is_number_integer()) return static_cast<uint32_t>(value.get<int64_t>());
  if (value.is_number_float()) return static_cast<uint32_t>(TruncateSaturated(value.get<double>()));
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  WrongType("number", key, value);
}

// Only the low byte is kept: 300 gives 44, 256 gives 0.
uint8_t ReadNumber8(const json& request, const char* key) { return static_cast<uint8_t>(ReadNumber32(request, key)); }

bool ReadBoolean(const json& request, const char* key) {
  const json& value = Member(request, key);
  if (!value.is_boolean()) WrongType("boolean", key, value);
  return value.get<bool>();
}

std::string ReadString(const json& request, const char* key) {
  const json& value = Member(request, key);
  if (!value.is_string()) WrongType("string", key, value);
  return value.get<std::string>();
}

std::string ReadHexText(const json& request, const char* key) {
  std::string text = ReadString(request, key);
  if (!IsHexPairs(text)) throw JsonFieldError(std::string(key) + " must be whole pairs of hexadecimal digits");
  return text;
}

Bytes ReadHex(const json& request, const char* key) { return HexPairsToBytes(ReadHexText(request, key)); }

}  // namespace pelorixj
