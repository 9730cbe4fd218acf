/*
 * Turns the JSON text of a request from Java into a TransactionRequest, PinRequest or PanRequest,
 * and writes device results as JSON text. Each reader parses the text with ParseJsonRequest, reads
 * its required members and then its optional ones; the first JsonFieldError from any read ends the
 * call, so no request comes back partly read. Each writer builds one JSON object and dumps it,
 * writing unsigned 32-bit fields as signed ones.
 */
#include "pelorixj/core/device_json.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "pelorixj/core/json_fields.h"

namespace pelorixj {
namespace {

using nlohmann::json;

// Keeps the bits and changes only the sign: 4294967295 is written as -1, and 7 stays 7.
int32_t Signed(uint32_t field) { return static_cast<int32_t>(field); }

}  // namespace

// Timeout, PaymentMethods, QuickChip, EMVOnly and Amount are required; a missing one throws.
// Amount is kept as the text given, with no check that it is a number.
TransactionRequest TransactionRequestFromJson(const std::string& text) {
  const json request = ParseJsonRequest(text);
  TransactionRequest r;
  r.Timeout = ReadNumber8(request, "Timeout");
  r.PaymentMethods = ReadNumber32(request, "PaymentMethods");
  r.QuickChip = ReadBoolean(request, "QuickChip");
  r.EMVOnly = ReadBoolean(request, "EMVOnly");
  r.Amount = ReadString(request, "Amount");
  // An optional member that is missing or null leaves the field as TransactionRequest sets it, but
  // one of the wrong type throws like a required member.
  ReadOptional(r.CashBack, request, "CashBack", ReadString);
  ReadOptional(r.OverrideFinalTransactionMessage, request, "OverrideFinalTransactionMessage", ReadNumber8);
  ReadOptional(r.SuppressThankYouMessage, request, "SuppressThankYouMessage", ReadBoolean);
  ReadOptional(r.PreventMSRSignatureForCardWithICC, request, "PreventMSRSignatureForCardWithICC", ReadBoolean);
  ReadOptional(r.EMVResponseFormat, request, "EMVResponseFormat", ReadNumber8);
  ReadOptional(r.TransactionType, request, "TransactionType", ReadNumber8);
  // Hexadecimal members are decoded to bytes, so "0840" gives two bytes; odd-length or
  // non-hexadecimal text throws rather than being passed over.
  ReadOptional(r.CurrencyCode, request, "CurrencyCode", ReadHex);
  ReadOptional(r.CurrencyExponent, request, "CurrencyExponent", ReadHex);
  ReadOptional(r.MerchantCategory, request, "MerchantCategory", ReadHex);
  ReadOptional(r.MerchantCustomData, request, "MerchantCustomData", ReadHex);
  ReadOptional(r.MerchantID, request, "MerchantID", ReadHex);
  ReadOptional(r.TransactionCategory, request, "TransactionCategory", ReadHex);
  ReadOptional(r.ManualEntryType, request, "ManualEntryType", ReadNumber8);
  ReadOptional(r.ManualEntryFormat, request, "ManualEntryFormat", ReadNumber8);
  ReadOptional(r.ManualEntrySound, request, "ManualEntrySound", ReadNumber8);
  return r;
}

PinRequest PinRequestFromJson(const std::string& text) {
  const json request = ParseJsonRequest(text);
  PinRequest r;
  r.MaxLength = ReadNumber8(request, "MaxLength");
  r.MinLength = ReadNumber8(request, "MinLength");
  r.PINMode = ReadNumber8(request, "PINMode");
  r.Timeout = ReadNumber8(request, "Timeout");
  r.Tone = ReadNumber8(request, "Tone");
  r.Format = ReadNumber8(request, "Format");
  // The PAN is checked as whole hexadecimal pairs but kept as text, not decoded.
  r.PAN = ReadHexText(request, "PAN");
  return r;
}

PanRequest PanRequestFromJson(const std::string& text) {
  const json request = ParseJsonRequest(text);
  PanRequest r;
  r.Timeout = ReadNumber8(request, "Timeout");
  r.PaymentMethods = ReadNumber32(request, "PaymentMethods");
  return r;
}

std::string ConnectionInfoJson(const ConnectionInfo& info) {
  // dump throws nlohmann::json::type_error when Address is not valid UTF-8, so that case reaches
  // the caller as an exception.
  return json{{"Address", info.Address},
              {"ConnectionType", Signed(info.ConnectionType)},
              {"DeviceType", Signed(info.DeviceType)}}
      .dump();
}

std::string DeviceInfoJson(const DeviceInfo& info) {
  return json{{"Model", info.Model}, {"Name", info.Name}, {"Serial", info.Serial}}.dump();
}

// Only PaymentMethods is a 32-bit field here; the other members are written as they are.
std::string DeviceCapabilitiesJson(const DeviceCapabilities& c) {
  return json{{"BatteryBackedClock", c.BatteryBackedClock},
              {"Display", c.Display},
              {"MSRPowerSaver", c.MSRPowerSaver},
              {"PINPad", c.PINPad},
              {"PaymentMethods", Signed(c.PaymentMethods)},
              {"SRED", c.SRED},
              {"Signature", c.Signature}}
      .dump();
}

}  // namespace pelorixj
