// The fixed texts of the networking layer's exceptions and run-time errors, in
// one table so that callers and tests compare them exactly.
#pragma once

namespace net_errors {
inline constexpr const char* kInternalSocketError = "Internal socket error";
inline constexpr const char* kIllegalObjectState = "Illegal object state";
inline constexpr const char* kMessageTooLarge = "GNet message data too large";
inline constexpr const char* kInvalidDataType = "Invalid GNet data type";
inline constexpr const char* kCorruptMessage = "Corrupt GNet message";
inline constexpr const char* kGNetError = "GNet error";
inline constexpr const char* kOutOfIds = "Out of GNet object IDs";
inline constexpr const char* kENetError = "ENet errror";
inline constexpr const char* kUnknownObjectState = "Unknown object state";
inline constexpr const char* kSlotIndexOutOfRange = "GNet slot index out of range";
}  // namespace net_errors
