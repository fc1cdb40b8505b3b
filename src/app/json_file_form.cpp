#include "app/json_file_form.h"

#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace {

constexpr qint64 max_json_file_size = 64LL * 1024 * 1024;
constexpr int max_json_depth = 512;

// Python's float repr: the shortest round-trip digits, fixed notation for decimal exponents in
// [-4, 16) with ".0" on integral values, exponent form with a sign and two digits otherwise.
std::string python_float_repr(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";

    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);

    // scientific is "[-]d[.ddd]e(+|-)dd"
    const std::size_t e_pos = scientific.find('e');
    std::string mantissa = scientific.substr(0, e_pos);
    const int exponent = std::atoi(scientific.c_str() + e_pos + 1);
    std::string sign;
    if (!mantissa.empty() && mantissa.front() == '-') {
        sign = "-";
        mantissa.erase(0, 1);
    }
    std::string digits;
    for (const char c : mantissa)
        if (c != '.') digits.push_back(c);

    if (exponent < -4 || exponent >= 16) {
        std::string text = sign + digits.substr(0, 1);
        if (digits.size() > 1) text += "." + digits.substr(1);
        const int magnitude = std::abs(exponent);
        text += exponent < 0 ? "e-" : "e+";
        if (magnitude < 10) text += '0';
        return text + std::to_string(magnitude);
    }
    if (exponent < 0) return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    const auto integral_length = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integral_length)
        return sign + digits + std::string(integral_length - digits.size(), '0') + ".0";
    return sign + digits.substr(0, integral_length) + "." + digits.substr(integral_length);
}

std::string quoted(const std::string& text) {
    return Json(text).dump(-1, ' ', true, Json::error_handler_t::replace);
}

void write_value(std::string& out, const Json& value, int level) {
    const auto indent = [&out](int depth) {
        out += '\n';
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
    };
    switch (value.type()) {
    case Json::value_t::object: {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) out += ',';
            first = false;
            indent(level + 1);
            out += quoted(key);
            out += ": ";
            write_value(out, item, level + 1);
        }
        indent(level);
        out += '}';
        return;
    }
    case Json::value_t::array: {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        bool first = true;
        for (const Json& item : value) {
            if (!first) out += ',';
            first = false;
            indent(level + 1);
            write_value(out, item, level + 1);
        }
        indent(level);
        out += ']';
        return;
    }
    case Json::value_t::string:
        out += quoted(value.get_ref<const std::string&>());
        return;
    case Json::value_t::number_float:
        out += python_float_repr(value.get<double>());
        return;
    case Json::value_t::binary: {
        // Python has no such value; the nearest it would store is a list of byte values.
        Json bytes = Json::array();
        for (const std::uint8_t byte : value.get_binary())
            bytes.push_back(byte);
        write_value(out, bytes, level);
        return;
    }
    case Json::value_t::discarded:
        out += "null";
        return;
    case Json::value_t::null:
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        out += value.dump();
        return;
    }
}

QByteArray read_limited(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > max_json_file_size) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Read one byte more than allowed so a file that grew since the size check is caught too.
    QByteArray bytes = file.read(max_json_file_size + 1);
    if (bytes.size() > max_json_file_size || file.error() != QFileDevice::NoError) return {};
    return bytes;
}

struct TooDeep {};

} // namespace

QByteArray json_file_text(const Json& value, OsFamily os) {
    std::string out;
    write_value(out, value, 0);
    QByteArray text = QByteArray::fromStdString(out);
    // Every string is escaped to ASCII, so the only raw line feeds are the layout's own.
    if (os == OsFamily::windows) text.replace('\n', QByteArrayLiteral("\r\n"));
    return text;
}

Json load_json_value_file(const QString& path) {
    try {
        const QByteArray bytes = read_limited(path);
        if (bytes.isEmpty()) return Json();
        // Python reads the text with the plain UTF-8 codec, which keeps a BOM, and json.loads refuses it.
        if (bytes.startsWith("\xEF\xBB\xBF")) return Json();
        // The parser builds values without recursion, but stop at once on very deep input so a
        // pathological file costs neither time nor memory.
        const Json::parser_callback_t limit_depth = [](int depth, Json::parse_event_t event, Json&) {
            if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
                depth >= max_json_depth)
                throw TooDeep{};
            return true;
        };
        return Json::parse(bytes.cbegin(), bytes.cend(), limit_depth, false);
    } catch (...) {
        return Json();
    }
}

Json load_json_file(const QString& path, const Json& default_value) {
    Json parsed = load_json_value_file(path);
    return parsed.is_object() ? parsed : default_value;
}

Json load_json_array_file(const QString& path) {
    Json parsed = load_json_value_file(path);
    return parsed.is_array() ? parsed : Json::array();
}
