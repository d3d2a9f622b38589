// The in-memory Stream: positions, reading and writing, text and binary modes, files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "RecordsetTestSupport.h"
#include "velmora/ado/Enums.h"
#include "velmora/ado/Stream.h"
#include "velmora/runtime/Error.h"

namespace velmora::ado {
namespace {

using rstest::ErrorOf;
using ::testing::HasSubstr;

// Exercises Stream from opening to closing, covering its byte and text access and its file
// transfer, with no database involved. Each test builds its own Stream and walks it through a
// sequence in which the position left by one call decides what the next one reads or overwrites.
// Refused calls are checked by error number, and the state afterwards shows what a refusal left
// untouched. The file tests work in a scratch directory made anew for each test.
TEST(Stream, ClosedStreamRefusesAccess) {
    Stream s;
    EXPECT_EQ(s.State(), adStateClosed);
    EXPECT_EQ(s.Type(), adTypeBinary);
    EXPECT_ADO_ERROR(adErr::ObjectClosed, s.Size());
    EXPECT_ADO_ERROR(adErr::ObjectClosed, s.Write("x"));
    EXPECT_ADO_ERROR(adErr::ObjectClosed, s.Read());
    EXPECT_ADO_ERROR(adErr::ObjectClosed, s.Close());
    s.Open();
    EXPECT_ADO_ERROR(adErr::ObjectOpen, s.Open());
    s.Write("abc");
    s.Close();
    s.Open();
    EXPECT_EQ(s.Size(), 0) << "closing drops the bytes";
}

TEST(Stream, WriteOverwritesAtThePositionAndExtends) {
    Stream s;
    s.Open();
    // The explicit length keeps the embedded null; built from the bare literal, the string would
    // end after "hello".
    s.Write(std::string("hello\0world", 11));
    EXPECT_EQ(s.Size(), 11);
    EXPECT_EQ(s.Position(), 11);
    EXPECT_TRUE(s.IsEOS());
    s.Position(3);
    // Nine bytes written from position 3 replace the eight that remain and add one, so the size
    // goes from 11 to 12.
    s.Write("LOWORLD!!");
    EXPECT_EQ(s.Bytes(), "helLOWORLD!!");
    s.Position(0);
    EXPECT_EQ(s.Read(3), "hel");
    EXPECT_EQ(s.Read(100), "LOWORLD!!") << "a read stops at the end";
    EXPECT_EQ(s.Read(), "");
    s.Position(5);
    // Cuts the stream at the current position, so 5 becomes the size and 6 is the first position
    // past the end.
    s.SetEOS();
    EXPECT_EQ(s.Bytes(), "helLO");
    EXPECT_ADO_ERROR(adErr::InvalidArgument, s.Position(6));
    EXPECT_ADO_ERROR(adErr::InvalidArgument, s.Position(-1));
    EXPECT_ADO_ERROR(adErr::InvalidArgument, s.Read(-5));
}

TEST(Stream, TextAndBinaryMembersBelongToTheirType) {
    Stream s;
    s.Type(adTypeText);
    s.Open();
    s.WriteText("añoß€x");
    EXPECT_ADO_ERROR(adErr::IllegalOperation, s.Write("x"));
    EXPECT_ADO_ERROR(adErr::IllegalOperation, s.Type(adTypeBinary)); // only at position 0
    s.Position(0);
    EXPECT_EQ(s.ReadText(3), "año") << "counts characters, not bytes";
    EXPECT_EQ(s.ReadText(), "ß€x");
    EXPECT_ADO_ERROR(adErr::IllegalOperation, s.Read());
    // The position is at the end here, not 0, so getting InvalidArgument also shows that the value
    // is checked before the position.
    EXPECT_ADO_ERROR(adErr::InvalidArgument, s.Type(static_cast<StreamTypeEnum>(3)));
}

class StreamFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests running in parallel out of each other's directory.
        dir = std::filesystem::temp_directory_path() /
              ("velmora-stream-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run may have left a directory under a reused process id.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(StreamFiles, SavesAndLoadsEveryByte) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    Stream out;
    out.Open();
    out.Write(bytes);
    const auto path = dir / "datos.bin";
    out.SaveToFile(path);
    Stream in;
    in.Open();
    // Loading must replace these bytes, not append to them, and move the position from 11 back to
    // 0.
    in.Write("old content");
    in.LoadFromFile(path);
    EXPECT_EQ(in.Bytes(), bytes);
    EXPECT_EQ(in.Position(), 0);
}

TEST_F(StreamFiles, FileErrorsNameThePath) {
    Stream s;
    s.Open();
    s.Write("x");
    const auto path = dir / "existe.bin";
    s.SaveToFile(path);
    const auto exists = ErrorOf([&] { s.SaveToFile(path); });
    EXPECT_EQ(exists.Number(), adErr::WriteFile);
    EXPECT_THAT(exists.Description(), HasSubstr(path.string()));
    // Lands after "x" because neither the save nor the refused one moved the position; a rewind
    // would leave just "y".
    s.Write("y");
    s.SaveToFile(path, adSaveCreateOverWrite);
    std::ifstream check(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(check)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "xy");

    const auto missing = dir / "no-existe.bin";
    const auto notFound = ErrorOf([&] { s.LoadFromFile(missing); });
    EXPECT_EQ(notFound.Number(), adErr::OpeningFile);
    EXPECT_THAT(notFound.Description(), HasSubstr(missing.string()));
    EXPECT_EQ(s.Bytes(), "xy") << "a failed load keeps the bytes";

    // The parent directory "no" doesn't exist, and saving is expected to fail, not create it.
    const auto noDir = ErrorOf([&] { s.SaveToFile(dir / "no" / "dir.bin"); });
    EXPECT_EQ(noDir.Number(), adErr::WriteFile);
    EXPECT_THAT(noDir.Description(), HasSubstr("dir.bin"));
}

} // namespace
} // namespace velmora::ado
