/*
 * Writes fields and records with only the quoting RFC 4180 needs, and reads a text back into rows
 * that keep their starting line and raw text. ReadCsv and GuessCsvDelimiter both skip a leading
 * byte-order mark, so a delimiter guessed on a text suits reading that same text.
 */
#include "Csv.h"

#include <algorithm>

namespace {

bool IsBlank(std::string_view text)
{
    // An empty text counts as blank too.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

} // namespace

std::string CsvField(std::string_view text, char delimiter)
{
    // Example: a"b becomes "a""b", while a plain 12,5 written with a semicolon delimiter stays as
    // it is.
    if (text.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string CsvRecord(const std::vector<std::string>& fields, char delimiter)
{
    std::string record;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            record += delimiter;
        record += CsvField(fields[i], delimiter);
    }
    return record;
}

std::vector<TCsvRow> ReadCsv(std::string_view text, char delimiter)
{
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        text.remove_prefix(kUtf8Bom.size());
    std::vector<TCsvRow> rows;
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::size_t line = 1;
    while (i < n) {
        TCsvRow row;
        row.line = line;
        const std::size_t start = i;
        for (;;) {
            std::string field;
            if (i < n && text[i] == '"') {
                ++i;
                while (i < n) {
                    const char c = text[i];
                    if (c == '"') {
                        // A doubled quote inside quotes is one quote character; any other quote
                        // closes the field.
                        if (i + 1 < n && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // A line break inside quotes belongs to the field, but
                    // still counts for the line numbers of the rows after.
                    if (c == '\n' || (c == '\r' && (i + 1 >= n || text[i + 1] != '\n')))
                        ++line;
                    field += c;
                    ++i;
                }
            }
            // Reads an unquoted field, or whatever follows a closing quote, up to the next
            // delimiter or line end.
            while (i < n && text[i] != delimiter && text[i] != '\r' && text[i] != '\n')
                field += text[i++];
            row.fields.push_back(std::move(field));
            if (i < n && text[i] == delimiter) {
                ++i;
                continue;
            }
            break;
        }
        // The row's text stops before its line end and may span several lines.
        row.text = std::string(text.substr(start, i - start));
        if (i < n) {
            // CR LF is one line end; a lone CR or a lone LF is one too.
            if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            ++i;
            ++line;
        }
        // A row whose fields are all blank, such as " ;\t" read with ';', is dropped, but its line
        // still counts.
        if (!std::all_of(row.fields.begin(), row.fields.end(), [](const std::string& f) { return IsBlank(f); }))
            rows.push_back(std::move(row));
    }
    return rows;
}

char GuessCsvDelimiter(std::string_view text)
{
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        text.remove_prefix(kUtf8Bom.size());
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(begin, end - begin);
        if (!IsBlank(line)) {
            int semicolons = 0;
            int tabs = 0;
            bool quoted = false;
            for (const char c : line) {
                // Quotes toggle a flag, so delimiters inside a quoted field are not counted.
                if (c == '"')
                    quoted = !quoted;
                else if (!quoted && c == ';')
                    ++semicolons;
                else if (!quoted && c == '\t')
                    ++tabs;
            }
            return semicolons > 0 ? ';' : tabs > 0 ? '\t' : ',';
        }
        // A CR LF pair leaves an empty line between its two bytes, which the blank test skips.
        begin = end + 1;
    }
    return ',';
}
