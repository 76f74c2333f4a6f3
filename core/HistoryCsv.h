#pragma once

#include "BmiHistory.h"
#include "Csv.h"
#include "FormatSettings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A BMI history as comma-separated values, both ways: the export a
// spreadsheet opens under a Czech locale without asking anything, and the
// reading of files from elsewhere (this program's own export, openScale's,
// a two-column list typed by hand) into records for a log file.

// A value typed or brought in for a record must be one a person can have:
// what a history draws (IsPlausibleBmi) and not below 5, which no one has
// lived at but a slip of the keyboard often gives (a height typed in
// millimetres). The same for a height in cm, from a premature baby to the
// tallest man on record (a height typed in metres is far below).
constexpr double kLowestHumanBmi = 5;
inline bool IsHumanBmi(double value) { return value >= kLowestHumanBmi && IsPlausibleBmi(value); }
constexpr double kLowestHumanHeight = 30;
constexpr double kHighestHumanHeight = 280;
inline bool IsHumanHeight(double centimetres)
{
    return centimetres >= kLowestHumanHeight && centimetres <= kHighestHumanHeight;
}

// ---------------------------------------------------------------------------
// Export

// A record as the export writes it; texts are UTF-8.
struct TCsvExportRow {
    TDay date;
    std::string value; // with the locale's decimal separator
    std::string band;
};

// "2007-03-05".
std::string IsoDateText(TDay day);

// UTF-8 with a byte-order mark, CR LF, the columns "Datum;BMI;Pásmo" and one
// line per row in the order given. A semicolon delimits, as spreadsheets
// under a locale with the decimal comma expect.
std::string HistoryCsvText(const std::vector<TCsvExportRow>& rows);

// ---------------------------------------------------------------------------
// Import

// What a file's numbers are.
enum class TImportValueKind { Bmi, Weight };

// Where a file keeps its dates and numbers.
struct TCsvLayout {
    char delimiter = ',';
    bool header = false;    // the first row names the columns
    bool openScale = false; // openScale's export: "dateTime", "weight" and more
    int dateColumn = -1;    // -1: no column holds dates, nothing can be read
    int bmiColumn = -1;     // the columns read for each kind of number; the
    int weightColumn = -1;  // same column for both when nothing names it
    bool kindNamed = false; // the header says which kind its numbers are
    TImportValueKind kind = TImportValueKind::Bmi; // named, or guessed from the numbers' size
    // A two-column file delimited by commas whose numbers have a decimal
    // comma without quotes ("2024-03-01,72,5"): such a row's last two
    // fields are one number.
    bool joinsDecimalComma = false;

    int Column(TImportValueKind kind) const { return kind == TImportValueKind::Bmi ? bmiColumn : weightColumn; }
};

// A file read for an import: its layout and its rows of data (the header's
// row left out).
struct TCsvImportFile {
    TCsvLayout layout;
    std::vector<TCsvRow> rows;
};

TCsvImportFile ReadImportCsv(std::string_view bytes, const TFormatSettings& fs);

// A date as such files write it: the locale's short date, yyyy-mm-dd or
// d.m.yyyy (with or without leading zeros), each alone or followed by a time
// of day ("2024-03-01 07:30", "2024-03-01T07:30:00Z"), which is left out.
std::optional<TDay> ImportDate(std::string_view text, const TFormatSettings& fs);

// A number written with a decimal comma or a full stop, turned into the
// form the user types it in (the locale's separator), so that the core
// reads it as it reads what is typed. Nothing for text that is no number.
std::optional<std::string> LocaleNumberText(std::string_view text, const TFormatSettings& fs);

// Why a row brings no record.
enum class TRowProblem {
    NoDate,     // no date, or none that reads
    NoValue,    // an empty number field (openScale leaves the weight out of some rows)
    BadValue,   // a number field that is no number
    FutureDate, // dated after today
    ZeroWeight,
    NotHuman,   // a BMI no person has (IsHumanBmi)
};

struct TRefusedRow {
    std::size_t line = 0;
    std::string text;
    TRowProblem problem = TRowProblem::NoDate;
    double value = 0; // the BMI of a NotHuman row
};

struct TImportRecord {
    std::size_t line = 0;
    TDay date;
    double value = 0;
    std::string valueText; // as BmiValueText() writes it
    bool duplicate = false; // the log holds a record of that day and value already
};

struct TImportPlan {
    std::vector<TImportRecord> records; // in file order, duplicates included
    std::vector<TRefusedRow> refused;
    int duplicates = 0;

    // The records that would be added, and the first and last day among them.
    int NewRecords() const { return static_cast<int>(records.size()) - duplicates; }
    std::optional<TDay> First() const;
    std::optional<TDay> Last() const;
};

// What an import of the file brings into a log holding `existing`: the
// file's numbers read as BMI values, or as weights in kg turned into BMI
// values by EvaluateBmi() with that height text, as "Vypočti" evaluates the
// same texts. A record equal in day and value to one of the log's is a
// duplicate; each of the log's records matches one row at most, so that
// two measurements of one day with one value stay two.
TImportPlan PlanImport(const TCsvImportFile& file, TImportValueKind kind, std::string_view heightText,
                       const std::vector<TMeasurement>& existing, TDay today, const TFormatSettings& fs);
