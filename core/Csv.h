#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Comma-separated values as spreadsheets write and read them (RFC 4180):
// fields between delimiters, records ended by CR LF (a lone LF or CR is
// taken too), and a field that holds the delimiter, a quote or a line break
// put between quotes with its quotes doubled. Texts are bytes; whatever
// encoding they are in passes through untouched.

// The UTF-8 byte-order mark, by which spreadsheets tell UTF-8 from the
// desktop's 8-bit code page.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The field as it is written: quoted only when it has to be.
std::string CsvField(std::string_view text, char delimiter);
// The fields joined by the delimiter, without a line end.
std::string CsvRecord(const std::vector<std::string>& fields, char delimiter);

struct TCsvRow {
    std::size_t line = 0; // the line the row starts on, from 1
    std::vector<std::string> fields;
    std::string text;     // the row as the file has it, without its line end
};

// The rows of the text, a leading byte-order mark left out. Blank lines
// make no row. Reading is lenient where files in the wild are: a quote in
// the middle of an unquoted field is an ordinary character, text after a
// closing quote belongs to the field, and a quote left open runs to the end
// of the text.
std::vector<TCsvRow> ReadCsv(std::string_view text, char delimiter);

// The delimiter of the first non-blank line: a semicolon when it has one
// outside quotes (a comma may then be a decimal comma), else a tab, else a
// comma.
char GuessCsvDelimiter(std::string_view text);
