// Fuzzes reading a CSV file for an import. The first byte chooses the
// locale (decimal comma or full stop); the rest is the file.
//
// Whatever the file holds: every row written again as CSV reads back as the
// same fields; every row brings a record or a reason, for BMI values and for
// weights alike; a record is dated today or before, has a value a person
// can have and a value text that reads back as that value; and importing
// the file a second time into the log the first import made adds nothing.

#include "Bmi.h"
#include "Csv.h"
#include "FuzzCheck.h"
#include "HistoryCsv.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const TFormatSettings fs = data[0] % 2 ? TFormatSettings::Czech() : TFormatSettings{".", "%m/%d/%Y"};
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    using namespace std::chrono;
    const TDay today = sys_days{year{2025} / June / 30};

    const char delimiter = GuessCsvDelimiter(text);
    for (const TCsvRow& row : ReadCsv(text, delimiter)) {
        // A leading byte-order mark is taken off any text read.
        if (row.fields[0].rfind(kUtf8Bom, 0) == 0)
            continue;
        const std::vector<TCsvRow> again = ReadCsv(CsvRecord(row.fields, delimiter), delimiter);
        FUZZ_CHECK(again.size() == 1 && again[0].fields == row.fields, "row of line %zu not read back",
                   row.line);
    }

    const TCsvImportFile file = ReadImportCsv(text, fs);
    for (const TImportValueKind kind : {TImportValueKind::Bmi, TImportValueKind::Weight}) {
        const TImportPlan plan = PlanImport(file, kind, "180", {}, today, fs);
        FUZZ_CHECK(plan.records.size() + plan.refused.size() == file.rows.size(), "rows lost");
        FUZZ_CHECK(plan.duplicates == 0, "duplicates of an empty log");
        std::vector<TMeasurement> log;
        for (const TImportRecord& record : plan.records) {
            FUZZ_CHECK(record.date <= today, "record of line %zu after today", record.line);
            FUZZ_CHECK(IsHumanBmi(record.value), "value %g of line %zu", record.value, record.line);
            const std::optional<double> read = ParseNumber(record.valueText, fs);
            FUZZ_CHECK(read && *read == record.value, "\"%s\" is not %.17g", record.valueText.c_str(), record.value);
            const std::optional<TDay> day = ImportDate(IsoDateText(record.date), fs);
            FUZZ_CHECK(day && *day == record.date, "date %s not read back", IsoDateText(record.date).c_str());
            log.push_back({record.date, record.value});
        }
        const TImportPlan second = PlanImport(file, kind, "180", log, today, fs);
        FUZZ_CHECK(second.NewRecords() == 0 && second.duplicates == static_cast<int>(plan.records.size()),
                   "a second import adds %d", second.NewRecords());
    }
    return 0;
}
