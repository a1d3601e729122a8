/*
 * Checks that the JSON reader refuses text that is too long, too deeply nested or malformed, with
 * a FormatException naming the source. Parsing from memory comes first, through the throwing,
 * ordered and non-throwing forms. Reading from disk follows, with a temporary folder holding a
 * large file and a FIFO, and a path where nothing exists.
 */
#include "core/base/json_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/base/errors.h"

namespace qb {
namespace {

std::string Nested(int depth, char open = '[', char close = ']') {
    return std::string(static_cast<std::size_t>(depth), open) + std::string(static_cast<std::size_t>(depth), close);
}

// Returns the refusal's message, or an empty string when the text parses. Exceptions of other
// types pass through and fail the test.
std::string MessageOf(std::string_view text, const JsonLimits& limits = {}) {
    try {
        JsonReader::Parse(text, "sample.json", limits);
    } catch (const FormatException& e) {
        return e.what();
    }
    return "";
}

TEST(JsonReaderTest, RefusesTextPastItsLimitsNamingSourceAndLimit) {
    // The limits are bytes first, then levels, and both are inclusive: 64 levels parse and 65 do
    // not. {"a":[{"b":[1]}]} opens object, array, object, array, which is 4 levels and over a
    // limit of 3. The run of bare braces is not valid JSON, yet the depth message is expected, so
    // nesting must be caught before the syntax error.
    struct Case {
        std::string text;
        JsonLimits limits;
        std::string message;  // empty: parses
    } cases[] = {
        {Nested(50000), {}, "sample.json: nested deeper than the limit of 64 levels"},
        {"{\"data\":" + Nested(60000, '{', '}') + "}", {}, "nested deeper than the limit of 64"},
        {Nested(64), {}, ""},
        {Nested(65), {}, "nested deeper than the limit of 64"},
        {"{\"a\":[{\"b\":[1]}]}", {1024, 3}, "nested deeper than the limit of 3"},
        {"{\"a\":[{\"b\":1}]}", {1024, 3}, ""},
        // Brackets and escaped quotes inside strings are text, not nesting.
        {R"({"s": "[[[[\"{{{{", "t": ["]]]]"]})", {1024, 2}, ""},
        {"[1, 2, 3]", {8, 64}, "sample.json: 9 bytes, over the limit of 8 bytes"},
        {"[1, 2]", {8, 64}, ""},
        {"{broken", {}, "sample.json: not valid JSON"},
        {"", {}, "sample.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        const std::string message = MessageOf(c.text, c.limits);
        // Needs its own branch, because searching for an empty string succeeds in any message and
        // would let a refusal pass.
        if (c.message.empty()) EXPECT_EQ(message, "") << c.text.substr(0, 40);
        else EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    // The ordered and the non-throwing forms keep the same checks.
    EXPECT_THROW(JsonReader::ParseOrdered(Nested(100), "x"), FormatException);
    // The key b stays first although a sorts before it, so the source's order is kept.
    EXPECT_EQ(JsonReader::ParseOrdered(R"({"b":1,"a":2})", "x").begin().key(), "b");
    std::string error;
    EXPECT_FALSE(JsonReader::TryParse(Nested(100), "remote.json", &error));
    EXPECT_NE(error.find("remote.json: nested deeper"), std::string::npos) << error;
    EXPECT_EQ(JsonReader::TryParse("[1]", "x", &error)->size(), 1u);
}

TEST(JsonReaderTest, ReadFileRefusesALargeFileBeforeReadingIt) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("qb_json_reader_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "big.json").string();
    // The temporary stream closes at the end of this statement, so all 2002 bytes, 2000 blanks and
    // two brackets, are written before the read.
    std::ofstream(path) << std::string(2000, ' ') << "[]";
    EXPECT_EQ(JsonReader::ReadFile(path).size(), 2002u);
    try {
        JsonReader::ReadFile(path, {1000, 64});
        ADD_FAILURE() << "a file over the limit was read";
    } catch (const FormatException& e) {
        EXPECT_NE(std::string(e.what()).find("big.json: 2002 bytes, over the limit of 1000 bytes"), std::string::npos)
            << e.what();
    }
    EXPECT_THROW(JsonReader::ReadFile((dir / "missing.json").string()), FormatException);
    // A FIFO in a file's place is refused at once, not waited on for a writer.
    const std::string fifo = (dir / "fifo.json").string();
    // An ASSERT, since without the FIFO the read below would only meet a missing path.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    try {
        JsonReader::ReadFile(fifo);
        ADD_FAILURE() << "a FIFO was read";
    } catch (const FormatException& e) {
        EXPECT_NE(std::string(e.what()).find("fifo.json: cannot read: a FIFO, not a regular file"), std::string::npos)
            << e.what();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qb
