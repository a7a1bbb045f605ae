/*
 * Checks the tool that turns a CSV of translated texts into the game's JSON table. Small builders
 * produce CSV text that passes through the parser and then the table check, and both put their
 * messages in one list of errors. A parameterised suite feeds in tables with one fault and looks
 * for the matching message. The build tests run the same path from file to file and look at what
 * is left on disk after success and after failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/tools/TextTable.h"
#include "common/TempDir.h"
#include "config/CfgTables.h"

using app::tools::CheckTextTable;
using app::tools::CsvRecord;
using app::tools::ParseCsv;

namespace {

// Sixteen columns: the key, the type and fourteen languages, with English at index 2. Row and
// WithCell depend on that count.
const std::string kHeader =
    "_mKey,_mType,_mEn,_mBr,_mId,_mMx,_mRu,_mIn,_mPh,_mPk,_mTh,_mVn,_mEg,_mNg,_mBd,_mMy\r\n";

// A row with the same text in every language column.
std::string Row(const std::string& key, const std::string& text) {
    // The text goes in unquoted, so a caller whose text has a comma must pass the quotes as part
    // of it.
    std::string row = key + ",text";
    for (int i = 0; i < 14; ++i)
        row += "," + text;
    return row + "\r\n";
}

// The check runs even when parsing reported errors, and parser messages come first in the result.
std::vector<std::string> Check(const std::string& csv) {
    std::vector<std::string> errors;
    const auto records = ParseCsv(csv, errors);
    for (auto& e : CheckTextTable(records))
        errors.push_back(e);
    return errors;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines)
        all += line + "\n";
    return all;
}

TEST(TextTableTest, TheToolsColumnsAreTheTablesColumns) {
    std::vector<std::string> names;
    for (const auto& column : Tessora::Cfg::I18NCfgEntry::Columns())
        names.push_back(column.name);
    // Compares names and order, so a column added to or moved in the game's table fails here until
    // the tool follows.
    EXPECT_EQ(app::tools::kTextTableColumns, names);
}

TEST(TextTableTest, QuotedCellsKeepCommasQuotesAndLineBreaks) {
    std::vector<std::string> errors;
    const auto records = ParseCsv(
        "\xEF\xBB\xBF"
        "a,\"b, c\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",x\n\nlast",
        errors);
    ASSERT_TRUE(errors.empty()) << Joined(errors);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].cells, (std::vector<std::string>{"a", "b, c", "say \"hi\""}));
    EXPECT_EQ(records[1].cells, (std::vector<std::string>{"two\nlines", "x"}));
    EXPECT_EQ(records[1].line, 2);
    EXPECT_EQ(records[2].cells, (std::vector<std::string>{"last"}));
    EXPECT_EQ(records[2].line, 5);  // the quoted line break counts
}

TEST(TextTableTest, AnUnclosedQuoteIsAnErrorNamingItsLine) {
    std::vector<std::string> errors;
    ParseCsv("a,b\nc,\"open\nstill open", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "line 2: a quoted cell is never closed");
}

TEST(TextTableTest, AWholeTablePasses) {
    // The second row's quoted cells hold a comma and must still count as one cell each. The rows
    // also show that numbered and bracketed placeholders pass when the languages agree.
    const auto errors = Check(kHeader + Row("Next", "Next") + Row("Get x{0}", "\"Get, x{0}\"") +
                              Row("PlatformDesc", "[ProductName] on [Platform]"));
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct BadTable {
    const char* name;
    std::string csv;
    std::string error;  // one of the lines says this
};

class TextTableFaultTest : public testing::TestWithParam<BadTable> {};

TEST_P(TextTableFaultTest, IsRefusedWithAReason) {
    const auto errors = Check(GetParam().csv);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(Joined(errors).find(GetParam().error), std::string::npos) << Joined(errors);
}

// Builds a good row and replaces one cell; the column counts from 0 in header order, so 12 is
// _mEg. The key must not be empty, as a comma is added only once the row has text. The empty-key
// case uses Row for that reason.
std::string WithCell(const std::string& key, const std::string& text, int column,
                     const std::string& cell) {
    std::vector<std::string> cells = {key, "text"};
    for (int i = 0; i < 14; ++i)
        cells.push_back(text);
    cells[static_cast<size_t>(column)] = cell;
    std::string row;
    for (const auto& c : cells)
        row += (row.empty() ? "" : ",") + c;
    return row + "\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TextTableFaultTest,
    testing::Values(
        BadTable{"MissingColumn", kHeader + "Next,text,Next,Próximo\r\n",
                 "line 2 (key 'Next'): has 4 cells, the header 16"},
        BadTable{"EmptyCell", kHeader + WithCell("Next", "Next", 10, ""),
                 "line 2 (key 'Next'): _mTh is empty"},
        BadTable{"BlankCell", kHeader + WithCell("Next", "Next", 15, "  "),
                 "line 2 (key 'Next'): _mMy is empty"},
        BadTable{"EmptyKey", kHeader + Row("", "Next"), "line 2 (key ''): _mKey is empty"},
        BadTable{"KeyTwice", kHeader + Row("Next", "Next") + Row("Next", "Again"),
                 "line 3 (key 'Next'): the key is there twice"},
        BadTable{"LostPlaceholder",
                 kHeader + WithCell("PlatformDesc", "[ProductName] on [Platform]", 12,
                                    "[ProductName] على"),
                 "line 2 (key 'PlatformDesc'): _mEg lacks [Platform]"},
        BadTable{"LostNumberedPlaceholder", kHeader + WithCell("Get x{0}", "Get x{0}", 7, "x3"),
                 "_mIn lacks {0}"},
        BadTable{"ExtraPlaceholder", kHeader + WithCell("Next", "Next", 4, "Lanjut {1}"),
                 "_mId has {1}, which the English text has not"},
        BadTable{"NotUtf8", kHeader + WithCell("Next", "Next", 6, "Dal\xE9"), "_mRu is not UTF-8"},
        BadTable{"WrongHeader", "_mKey,_mEn\r\n" + Row("Next", "Next"),
                 "line 1: the header must be _mKey,_mType,_mEn"},
        BadTable{"OnlyAHeader", kHeader, "a header and no texts"},
        BadTable{"Nothing", "", "the table is empty"}),
    [](const testing::TestParamInfo<BadTable>& info) { return info.param.name; });

// Reads in binary, so line endings arrive as written. A missing file gives an empty string, which
// the JSON parser then rejects.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TextTableTest, BuildWritesTheTableAndACompanionRowPerText) {
    testing_support::TempDir dir{"texttable"};
    const auto csv = dir.Path() / "I18NCfg.csv";
    // The stream is a temporary that closes with this statement, so the CSV is complete on disk
    // before the build reads it. The "out" folder is not made here, so the build has to create it.
    std::ofstream(csv, std::ios::binary)
        << kHeader << Row("Next", "\"Próximo, já\"") << Row("Close", "Fechar");
    std::vector<std::string> errors;
    ASSERT_TRUE(app::tools::BuildTextTable(csv, dir.Path() / "out" / "I18NCfg.json",
                                           dir.Path() / "out" / "I18NCfg_English.json", errors))
        << Joined(errors);
    const auto table = nlohmann::json::parse(ReadAll(dir.Path() / "out" / "I18NCfg.json"));
    ASSERT_EQ(table["_entryList"].size(), 2u);
    EXPECT_EQ(table["_entryList"][0]["_mKey"], "Next");
    EXPECT_EQ(table["_entryList"][0]["_mBr"], "Próximo, já");
    EXPECT_EQ(table["_entryList"][1]["_mMy"], "Fechar");
    const auto companion =
        nlohmann::json::parse(ReadAll(dir.Path() / "out" / "I18NCfg_English.json"));
    // The companion holds one empty object per text row, keeping its list as long as the table's.
    EXPECT_EQ(companion, nlohmann::json::parse(R"({"_entryList": [{}, {}]})"));
}

TEST(TextTableTest, AFailedBuildLeavesNoTableBehind) {
    testing_support::TempDir dir{"texttable"};
    const auto csv = dir.Path() / "I18NCfg.csv";
    const auto table = dir.Path() / "I18NCfg.json";
    const auto companion = dir.Path() / "I18NCfg_English.json";
    // Files from an earlier build are put in place first, so their absence afterwards shows that a
    // failed build removes them and does not just refrain from writing.
    std::ofstream(table) << "{\"_entryList\": []}";  // an earlier build's
    std::ofstream(companion) << "{}";
    std::ofstream(csv, std::ios::binary) << kHeader << Row("Next", "Next") << Row("Next", "Next");
    std::vector<std::string> errors;
    EXPECT_FALSE(app::tools::BuildTextTable(csv, table, companion, errors));
    // The whole output is compared, so a second message for the same fault would fail too.
    EXPECT_EQ(Joined(errors), "line 3 (key 'Next'): the key is there twice\n");
    EXPECT_FALSE(std::filesystem::exists(table));
    EXPECT_FALSE(std::filesystem::exists(companion));

    // Emptied so that the message searched for below can come only from the second call.
    errors.clear();
    EXPECT_FALSE(app::tools::BuildTextTable(dir.Path() / "none.csv", table, companion, errors));
    EXPECT_NE(Joined(errors).find("cannot read"), std::string::npos);
}

}  // namespace
