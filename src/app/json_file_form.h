#pragma once

#include "platform/os_family.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

using Json = nlohmann::ordered_json;

// The stored JSON form: byte for byte what Python's json.dumps(value, indent=2, ensure_ascii=True)
// writes (insertion order, two-space indent, lower-case \uXXXX escapes with surrogate pairs, floats
// as Python's repr writes them, no final newline), with the platform's line ends.
QByteArray json_file_text(const Json& value, OsFamily os);

// Reads a UTF-8 JSON file. Returns the parsed value when it is an object; on anything else (missing,
// unreadable, too large, too deeply nested, invalid UTF-8 or JSON, a list at the top) a copy of
// default_value. Never throws.
Json load_json_file(const QString& path, const Json& default_value);

// Any JSON value the file holds; null on anything unreadable (same limits as above). Never throws.
Json load_json_value_file(const QString& path);

// The array the file holds; an empty array on anything else. Never throws.
Json load_json_array_file(const QString& path);
