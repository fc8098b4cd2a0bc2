#pragma once
// Windows-1252 texts at the replacement host's edges: conversion to and from
// UTF-8 (terminal, JSON files) and the upper-case form used for names that
// Windows compares without regard to case (registry keys, file paths).
#include <stdexcept>
#include <string>
#include <string_view>

namespace simhost::cp1252 {

// Every byte has a UTF-8 form; the five bytes Windows-1252 leaves unassigned
// become the C1 control characters of the same value, so the way back is exact.
std::string toUtf8(std::string_view text);

// Throws std::invalid_argument naming the byte offset when `utf8` is not valid
// UTF-8 or holds a character Windows-1252 cannot represent.
std::string fromUtf8(std::string_view utf8);

// Upper case of the letters of Windows-1252 (ASCII and the accented letters).
std::string toUpper(std::string_view text);

}  // namespace simhost::cp1252
