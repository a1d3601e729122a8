// The picture cache: digests, its files, and least-recently-used eviction.
#include "ui/widgets/picture_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/base/errors.h"
#include "tests/support/output_dir.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

// Checks the digest, encoding and address helpers against fixed texts, then runs the cache on a
// real folder. An address is hashed to a key, and that key is both the entry's name in memory and
// its file's name on disk. The cache tests therefore look at both places after each change. A
// second cache opened on the same folder stands for the next run of the program.
TEST(PictureDigestTest, Md5AndBase64GiveTheKnownTexts) {
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    // Sixty-four bytes fill one MD5 block exactly, so the padding and the length have to go into a
    // second one.
    EXPECT_EQ(Md5Hex(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
    // The address's UTF-8 bytes, not a narrowed copy of its letters.
    EXPECT_NE(PictureCache::HashFromUri("https://x/ä.png"), PictureCache::HashFromUri("https://x/?.png"));

    EXPECT_EQ(Base64Encode({}), "");
    // Three bytes make a full group of four characters; the one left over gives two characters and
    // two padding signs.
    EXPECT_EQ(Base64Encode({'f', 'o', 'o', 'b'}), "Zm9vYg==");
    // In turn: a length that is no multiple of four, a character outside the alphabet, a single
    // character before the padding (six bits, less than a byte), and padding in the middle.
    for (const char* bad : {"Zm9", "Zm9v!A==", "Z===", "Zg==Zg=="}) EXPECT_FALSE(Base64Decode(bad)) << bad;
    const Bytes all = [] {
        Bytes b;
        for (int i = 0; i < 256; ++i) b.push_back(static_cast<std::uint8_t>(i));
        return b;
    }();
    EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
}

TEST(PictureDigestTest, OnlyHttpsAddressesAreDownloaded) {
    EXPECT_TRUE(IsDownloadableUri("https://example.com/a.png"));
    EXPECT_TRUE(IsDownloadableUri("HTTPS://example.com/a.png"));
    // The last one fails for its single slash: the scheme name alone is not enough.
    for (const char* no : {"http://example.com/a.png", "file:///etc/passwd", "ftp://x/y", "", "https:/x"})
        EXPECT_FALSE(IsDownloadableUri(no)) << no;
}

class PictureCacheTest : public ::testing::Test {
protected:
    // Each test has a folder of its own name, emptied first, because a cache fills itself from
    // files an earlier run left there.
    PictureCacheTest() : folder(testing::OutputDir("picture_cache") + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name()) {
        fs::remove_all(folder);
    }
    static std::string Key(int i) { return PictureCache::HashFromUri("https://pictures.example/" + std::to_string(i)); }
    bool FileOf(int i) const { return fs::exists(folder + "/" + Key(i)); }
    std::string folder;
};

TEST_F(PictureCacheTest, AFullCacheDropsItsTwentyLeastRecentlyUsedEntriesAndTheirFiles) {
    PictureCache cache(folder);
    for (int i = 0; i < 100; ++i) cache.Put(Key(i), Bytes{static_cast<std::uint8_t>(i)});
    EXPECT_EQ(cache.size(), 100u);
    // Using the first five keeps them.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(cache.Get(Key(i)));
    // After the reads the order of use is 5 to 99, then 0 to 4. The 101st entry pushes out the
    // twenty at the front, 5 to 24, so 100 - 20 + 1 = 81 remain.
    cache.Put(Key(100), Bytes{1, 2, 3});
    EXPECT_EQ(cache.size(), 81u);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(cache.Contains(Key(i)) && FileOf(i)) << i;
    for (int i = 5; i < 25; ++i) EXPECT_FALSE(cache.Contains(Key(i)) || FileOf(i)) << i;
    for (int i = 25; i <= 100; ++i) EXPECT_TRUE(cache.Contains(Key(i)) && FileOf(i)) << i;
}

TEST_F(PictureCacheTest, TheNextRunFillsItselfFromTheFilesAndDropsBrokenOnes) {
    {
        // The scope ends this cache before another one reads the folder.
        PictureCache cache(folder);
        cache.Put(Key(1), Bytes{9, 8, 7});
        cache.Put(Key(1), Bytes{6, 5});  // the same address: one entry, one file
        cache.Put(Key(2), Bytes{1});
        EXPECT_EQ(cache.size(), 2u);
    }
    // The broken file carries a proper digest name, so it counts as an entry and is deleted; the
    // notes file below does not, so it is left out of the cache and kept.
    std::ofstream(folder + "/" + Key(3)) << "{not json";
    std::ofstream(folder + "/notes.txt") << "left alone";
    PictureCache next(folder);
    EXPECT_EQ(next.size(), 2u);
    EXPECT_EQ(next.Get(Key(1)), (Bytes{6, 5}));
    EXPECT_FALSE(FileOf(3));
    EXPECT_TRUE(fs::exists(folder + "/notes.txt"));
}

TEST_F(PictureCacheTest, FilesAreNamedOnlyByDigests) {
    PersistenceFile files(folder);
    EXPECT_THROW(files.Write("", Bytes{}), ArgumentNullException);
    EXPECT_THROW(files.Write("../../escape", Bytes{1}), ArgumentException);
    // Neither lower case nor 32 characters long, as the digests from Md5Hex are.
    EXPECT_THROW(files.Get("ABCDEF"), ArgumentException);
    EXPECT_THROW(PersistenceFile(""), ArgumentNullException);
    // A folder written with backslashes and no trailing slash.
    PersistenceFile other(folder + "\\sub");
    EXPECT_EQ(other.baseDirectory(), folder + "/sub/");
    EXPECT_TRUE(other.Write(Key(0), Bytes{}));
    EXPECT_EQ(other.Get(Key(0)), Bytes{});
    PictureCache cache(folder);
    // The file layer throws on such a name, whereas the cache takes the call without an exception
    // and stores nothing.
    cache.Put("../../escape", Bytes{1});
    EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace qb
