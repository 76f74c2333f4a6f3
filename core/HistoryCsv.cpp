/*
 * Reads and writes a BMI history as CSV. The export builds one UTF-8 text of semicolon-delimited
 * lines with a fixed header. The import runs in two steps. ReadImportCsv guesses the delimiter,
 * the header, the date column and the value column(s), and whether the numbers are BMI values or
 * weights. PlanImport then takes that layout and a kind chosen by the caller, and turns each data
 * row into either a record or a refused row. Duplicates are marked against the log's measurements.
 * Both steps read dates through ImportDate and numbers through LocaleNumberText, so a field is
 * judged the same way when guessing the layout and when planning.
 */
#include "HistoryCsv.h"

#include "Bmi.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <utility>

namespace {

constexpr char kExportDelimiter = ';';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Trims as well. Only A–Z change case, so an upper-case letter outside ASCII stays as written and
// only matches a name written the same way.
std::string AsciiLower(std::string_view text)
{
    std::string lower(Trimmed(text));
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Digits, at least `least` and at most `most` of them, from `i` on.
bool ReadDigits(std::string_view text, std::size_t& i, int least, int most)
{
    int count = 0;
    while (i < text.size() && IsDigit(text[i]) && count < most) {
        ++i;
        ++count;
    }
    return count >= least;
}

// A time of day after a date: 7:30, 07:30:15, 07:30:15.250, each perhaps
// with a zone (Z, +01:00, -0500) or AM/PM.
bool IsTimeOfDay(std::string_view text)
{
    text = Trimmed(text);
    std::size_t i = 0;
    // Hours take one or two digits and minutes exactly two: "7:30" reads 7, ':', 30.
    if (!ReadDigits(text, i, 1, 2) || i >= text.size() || text[i++] != ':' || !ReadDigits(text, i, 2, 2))
        return false;
    if (i < text.size() && text[i] == ':') {
        ++i;
        if (!ReadDigits(text, i, 2, 2))
            return false;
        if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
            ++i;
            if (!ReadDigits(text, i, 1, 9))
                return false;
        }
    }
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // Blanks before a suffix are skipped and its case ignored, so "07:30 PM" leaves "pm".
    const std::string rest = AsciiLower(text.substr(i));
    if (rest.empty() || rest == "z" || rest == "am" || rest == "pm")
        return true;
    if (rest[0] != '+' && rest[0] != '-')
        return false;
    std::size_t j = 1;
    if (!ReadDigits(rest, j, 2, 2))
        return false;
    if (j < rest.size() && rest[j] == ':')
        ++j;
    // A zone is +hh, +hhmm or +hh:mm. "-0500" reads 05, finds no colon, then reads 00 and ends at
    // the text's end.
    return (j == rest.size() || ReadDigits(rest, j, 2, 2)) && j == rest.size();
}

std::optional<TDay> DateAlone(std::string_view text, const TFormatSettings& fs)
{
    // The locale's short date is tried first, then ISO, then d.m.Y. A text that more than one form
    // reads takes the first form's day.
    if (!fs.shortDateFormat.empty())
        if (auto day = ReadDate(text, fs.shortDateFormat))
            return day;
    for (const std::string_view form : {"%Y-%m-%d", "%d.%m.%Y"})
        if (auto day = ReadDate(text, form))
            return day;
    return std::nullopt;
}

bool IsNumber(std::string_view text, const TFormatSettings& fs) { return LocaleNumberText(text, fs).has_value(); }

bool IsWholeNumber(std::string_view text, std::size_t mostDigits)
{
    text = Trimmed(text);
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        text.remove_prefix(1);
    // The sign is allowed but not counted among `mostDigits`.
    return !text.empty() && text.size() <= mostDigits && std::all_of(text.begin(), text.end(), IsDigit);
}

std::string_view Field(const TCsvRow& row, int column)
{
    // A column of -1 or past the row's end gives an empty field, so short rows read as having
    // empty cells.
    return column >= 0 && static_cast<std::size_t>(column) < row.fields.size() ? std::string_view(row.fields[column])
                                                                               : std::string_view();
}

// The rows looked at to find out which column holds what.
constexpr std::size_t kRowsLookedAt = 20;

int FirstColumnWhere(const std::vector<TCsvRow>& rows, std::size_t firstRow, int skip,
                     const std::function<bool(std::string_view)>& holds)
{
    // Only up to 20 data rows are inspected. Width is the widest of them, so a column that only a
    // longer row has is still tried.
    const std::size_t last = std::min(rows.size(), firstRow + kRowsLookedAt);
    std::size_t width = 0;
    for (std::size_t r = firstRow; r < last; ++r)
        width = std::max(width, rows[r].fields.size());
    // Columns are tried left to right, and the first where any inspected row satisfies `holds`
    // wins. `skip` keeps the date column from being taken as the number column.
    for (int column = 0; column < static_cast<int>(width); ++column) {
        if (column == skip)
            continue;
        for (std::size_t r = firstRow; r < last; ++r)
            if (holds(Field(rows[r], column)))
                return column;
    }
    return -1;
}

int NamedColumn(const std::vector<std::string>& names, const std::function<bool(const std::string&)>& matches)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (matches(names[i]))
            return static_cast<int>(i);
    return -1;
}

// "2024-03-01,72,5": the value's decimal comma taken for a delimiter. Only a
// file of two columns, date and value, is read so, and only when every row
// with a field too many has a whole number then a short run of digits.
bool JoinsDecimalComma(const TCsvLayout& layout, const std::vector<TCsvRow>& rows, std::size_t firstRow,
                       std::size_t headerColumns)
{
    // Only the layout the guesses give such a file qualifies: comma delimiter, date in column 0
    // and one unnamed value column 1.
    if (layout.delimiter != ',' || layout.dateColumn != 0 || layout.bmiColumn != 1 || layout.weightColumn != 1)
        return false;
    if (layout.header && headerColumns != 2)
        return false;
    bool any = false;
    for (std::size_t r = firstRow; r < rows.size(); ++r) {
        const std::vector<std::string>& fields = rows[r].fields;
        // A single row of four fields or more rules the reading out for the whole file.
        if (fields.size() > 3)
            return false;
        if (fields.size() == 3) {
            if (!IsWholeNumber(fields[1], 12) || !IsWholeNumber(fields[2], 3) || fields[2][0] == '-'
                || fields[2][0] == '+')
                return false;
            any = true;
        }
    }
    // At least one three-field row is needed. Two-field rows like "2024-03-02,73" are allowed
    // alongside and read as they are.
    return any;
}

std::string ValueField(const TCsvLayout& layout, const TCsvRow& row, int column)
{
    if (layout.joinsDecimalComma && column == 1 && row.fields.size() == 3)
        return row.fields[1] + "," + row.fields[2];
    return std::string(Field(row, column));
}

} // namespace

std::string IsoDateText(TDay day)
{
    const std::chrono::year_month_day date{day};
    char text[32];
    // year() converts to int and month()/day() to unsigned, matching %d and %u.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::string HistoryCsvText(const std::vector<TCsvExportRow>& rows)
{
    std::string text(kUtf8Bom);
    text += CsvRecord({"Datum", "BMI", "Pásmo"}, kExportDelimiter);
    text += "\r\n";
    for (const TCsvExportRow& row : rows) {
        text += CsvRecord({IsoDateText(row.date), row.value, row.band}, kExportDelimiter);
        text += "\r\n";
    }
    return text;
}

std::optional<TDay> ImportDate(std::string_view text, const TFormatSettings& fs)
{
    text = Trimmed(text);
    if (text.empty())
        return std::nullopt;
    if (auto day = DateAlone(text, fs))
        return day;
    // The date is whatever stands before a time of day.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (!IsBlank(text[i]) && text[i] != 'T')
            continue;
        if (IsTimeOfDay(text.substr(i + 1)))
            if (auto day = DateAlone(Trimmed(text.substr(0, i)), fs))
                return day;
    }
    return std::nullopt;
}

std::optional<std::string> LocaleNumberText(std::string_view text, const TFormatSettings& fs)
{
    text = Trimmed(text);
    const auto commas = std::count(text.begin(), text.end(), ',');
    const auto stops = std::count(text.begin(), text.end(), '.');
    // At most one separator in all, so grouped numbers such as "1.234,5" are refused. At least one
    // digit is required.
    if (commas + stops > 1 || std::none_of(text.begin(), text.end(), IsDigit))
        return std::nullopt;
    std::string number(text);
    // The one comma or stop becomes the locale's separator: "72.5" with a comma locale gives
    // "72,5", which ParseNumber must then accept.
    if (const std::size_t at = number.find_first_of(",."); at != std::string::npos)
        number.replace(at, 1, fs.decimalSeparator);
    if (!ParseNumber(number, fs))
        return std::nullopt;
    return number;
}

TCsvImportFile ReadImportCsv(std::string_view bytes, const TFormatSettings& fs)
{
    TCsvImportFile file;
    TCsvLayout& layout = file.layout;
    // The delimiter is guessed from the raw bytes before any row is split.
    layout.delimiter = GuessCsvDelimiter(bytes);
    std::vector<TCsvRow> rows = ReadCsv(bytes, layout.delimiter);
    if (rows.empty())
        return file;

    const auto isDate = [&fs](std::string_view field) { return ImportDate(field, fs).has_value(); };
    const auto isNumber = [&fs](std::string_view field) { return IsNumber(field, fs); };
    // A header names columns: none of its fields is a date or a number, and
    // a row of data always has a date.
    const std::vector<std::string>& first = rows.front().fields;
    // Decided from the first row alone.
    layout.header = std::none_of(first.begin(), first.end(), isDate) && std::none_of(first.begin(), first.end(), isNumber);
    const std::size_t dataFrom = layout.header ? 1 : 0;

    std::vector<std::string> names;
    if (layout.header)
        for (const std::string& field : first)
            names.push_back(AsciiLower(field));
    // Searched in data rows only, so a header name never counts.
    layout.dateColumn = FirstColumnWhere(rows, dataFrom, -1, isDate);
    if (layout.header) {
        // Names must be exactly "datetime" and "weight" after lowering and trimming.
        layout.openScale = std::count(names.begin(), names.end(), "datetime") > 0
                           && std::count(names.begin(), names.end(), "weight") > 0;
        layout.bmiColumn = NamedColumn(names, [](const std::string& name) { return Contains(name, "bmi"); });
        // An exact "weight" column wins over an earlier column whose name only contains one of the
        // looser words.
        layout.weightColumn = NamedColumn(names, [](const std::string& name) { return name == "weight"; });
        if (layout.weightColumn < 0)
            layout.weightColumn = NamedColumn(names, [](const std::string& name) {
                return Contains(name, "weight") || Contains(name, "hmotnost") || Contains(name, "váha")
                       || Contains(name, "vaha") || name == "kg" || Contains(name, "(kg)") || Contains(name, "[kg]");
            });
        layout.kindNamed = layout.bmiColumn >= 0 || layout.weightColumn >= 0;
        // A file that has both is read for its BMI values, which need no
        // height; the user may still take the weights.
        if (layout.kindNamed)
            layout.kind = layout.bmiColumn >= 0 ? TImportValueKind::Bmi : TImportValueKind::Weight;
    }
    // Without a named value column, BMI and weight share the first numeric column after skipping
    // the date column.
    if (!layout.kindNamed) {
        const int column = FirstColumnWhere(rows, dataFrom, layout.dateColumn, isNumber);
        layout.bmiColumn = column;
        layout.weightColumn = column;
        // `first.size()` is the header's column count; it is only consulted when there is a
        // header.
        layout.joinsDecimalComma = JoinsDecimalComma(layout, rows, dataFrom, first.size());
        // Nobody's BMI is as high as most people's weight in kg.
        std::vector<double> numbers;
        // Values are read through ValueField, so a split decimal comma counts as one number.
        for (std::size_t r = dataFrom; r < rows.size(); ++r)
            if (const auto text = LocaleNumberText(ValueField(layout, rows[r], column), fs))
                numbers.push_back(*ParseNumber(*text, fs));
        if (!numbers.empty()) {
            auto middle = numbers.begin() + static_cast<std::ptrdiff_t>(numbers.size() / 2);
            std::nth_element(numbers.begin(), middle, numbers.end());
            // The upper median decides: 72, 73 and 71.5 give 72, so weights; 23.4 gives BMI. With
            // no readable number, kind keeps its default, BMI.
            layout.kind = *middle >= 45 ? TImportValueKind::Weight : TImportValueKind::Bmi;
        }
    }
    // The header row is dropped. Each row keeps its own file line for messages.
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(dataFrom));
    file.rows = std::move(rows);
    return file;
}

std::optional<TDay> TImportPlan::First() const
{
    std::optional<TDay> first;
    // Records marked duplicate are ignored, so a plan of only duplicates has no first day.
    for (const TImportRecord& record : records)
        if (!record.duplicate && (!first || record.date < *first))
            first = record.date;
    return first;
}

std::optional<TDay> TImportPlan::Last() const
{
    std::optional<TDay> last;
    for (const TImportRecord& record : records)
        if (!record.duplicate && (!last || record.date > *last))
            last = record.date;
    return last;
}

TImportPlan PlanImport(const TCsvImportFile& file, TImportValueKind kind, std::string_view heightText,
                       const std::vector<TMeasurement>& existing, TDay today, const TFormatSettings& fs)
{
    // Counts each (day, value) of the log, so two equal measurements can match two rows.
    std::map<std::pair<TDay, double>, int> held;
    for (const TMeasurement& measurement : existing)
        ++held[{measurement.date, measurement.value}];

    TImportPlan plan;
    const TCsvLayout& layout = file.layout;
    // The kind comes from the caller and may differ from the layout's guess.
    const int column = layout.Column(kind);
    for (const TCsvRow& row : file.rows) {
        // `value` stays 0 except for NotHuman, which passes the computed BMI.
        const auto refuse = [&](TRowProblem problem, double value = 0) {
            plan.refused.push_back({row.line, row.text, problem, value});
        };
        // The checks run in a fixed order, and the first failure names the problem. A future row
        // with a bad number is refused as BadValue, not FutureDate.
        const std::optional<TDay> date = ImportDate(Field(row, layout.dateColumn), fs);
        if (!date) {
            refuse(TRowProblem::NoDate);
            continue;
        }
        const std::string field = ValueField(layout, row, column);
        if (Trimmed(field).empty()) {
            refuse(TRowProblem::NoValue);
            continue;
        }
        const std::optional<std::string> number = LocaleNumberText(field, fs);
        if (!number) {
            refuse(TRowProblem::BadValue);
            continue;
        }
        if (*date > today) {
            refuse(TRowProblem::FutureDate);
            continue;
        }
        double value = 0;
        if (kind == TImportValueKind::Bmi) {
            value = *ParseNumber(*number, fs);
        } else {
            // Weights go through the same evaluation as typed input. A zero weight is reported
            // apart from other failed evaluations.
            const TBmiEvaluation evaluation = EvaluateBmi(heightText, *number, fs);
            if (evaluation.outcome == beZeroWeight) {
                refuse(TRowProblem::ZeroWeight);
                continue;
            }
            if (evaluation.outcome != beOk) {
                refuse(TRowProblem::BadValue);
                continue;
            }
            value = static_cast<double>(evaluation.value);
        }
        // Checked after conversion, so a weight is judged by the BMI it gives.
        if (!IsHumanBmi(value)) {
            refuse(TRowProblem::NotHuman, value);
            continue;
        }
        TImportRecord record;
        record.line = row.line;
        record.date = *date;
        record.valueText = BmiValueText(value, fs);
        // The value as the log will read it back: that is what a duplicate
        // has to equal.
        record.value = ParseNumber(record.valueText, fs).value_or(value);
        if (auto found = held.find({record.date, record.value}); found != held.end() && found->second > 0) {
            // With one (2024-03-01, 23.1) in the log and two such rows in the file, the first row
            // is the duplicate and the second is added.
            --found->second;
            record.duplicate = true;
            ++plan.duplicates;
        }
        plan.records.push_back(std::move(record));
    }
    return plan;
}
