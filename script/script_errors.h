// The texts of the errors raised by the type information and the script binding.
#pragma once

namespace script_errors {
inline constexpr const char* kError = "ERROR";
inline constexpr const char* kMalformedMetaData = "Malformed meta data";
inline constexpr const char* kCannotCreate = "Unable to create new object";
inline constexpr const char* kNotArrayType = "TypeID is not an array type";
inline constexpr const char* kNotArray = "Object is not an array";
inline constexpr const char* kNullObject = "Attempt to access a member of a null object";
inline constexpr const char* kNotBoxedObject = "Value is not a program object";
}  // namespace script_errors
