#include <gtest/gtest.h>

#include <OgreException.h>

#include <sys/stat.h>

#include <algorithm>

#include "otar_pack/ZipWriter.h"
#include "core/LogSystem.h"
#include "render/GraphicsSystem.h"
#include "render/OTZipArchive.h"
#include "render/OTZipArchiveScramble.h"
#include "render/OTZipDataStream.h"
#include "support/RenderTestFiles.h"
#include "support/TestSupport.h"

namespace
{
std::string Counting(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 256);
    return bytes;
}

class OTZipArchiveTest : public ::testing::Test
{
protected:
    OTZipArchiveTest()
    {
        GraphicsSystem::Create();
        m_entries = {
            {"readme.txt", "top level text"},
            {"fonts/", ""},
            {"fonts/Title.TXT", "a font description"},
            {"fonts/deep/", ""},
            {"fonts/deep/notes.txt", "deep notes"},
            {"data.bin", Counting(4000)},
            {"pictures/Load.DDS", MakeDds(512, 512, 3, "DXT5")},
            {"pictures/plain.dds", "not a texture at all, just some text of a fair length........"},
        };
    }
    ~OTZipArchiveTest() override { GraphicsSystem::Destroy(); }

    std::string WriteArchive(bool scrambled)
    {
        std::string bytes = ZipWriter::Build(m_entries);
        if (scrambled)
            ScrambleBytes(bytes.data(), bytes.size());
        const std::string path = m_dir.Path() + "/test.otar";
        WriteBinaryFile(path, bytes);
        return path;
    }

    std::unique_ptr<OTZipArchive> Open()
    {
        auto archive = std::make_unique<OTZipArchive>(WriteArchive(true), "OTAR");
        archive->load();
        return archive;
    }

    static std::vector<std::string> Sorted(const Ogre::StringVectorPtr& names)
    {
        std::vector<std::string> sorted(names->begin(), names->end());
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    ScopedLog m_log;
    TempDir m_dir;
    std::vector<ZipWriter::Entry> m_entries;
};
}

TEST_F(OTZipArchiveTest, ListsFindsAndOpensTheEntriesOfAScrambledZip)
{
    auto archive = Open();
    EXPECT_EQ(Sorted(archive->list(false, false)), (std::vector<std::string>{"data.bin", "readme.txt"}));
    EXPECT_EQ(archive->list(true, false)->size(), 6u);
    EXPECT_EQ(Sorted(archive->list(true, true)), (std::vector<std::string>{"fonts", "fonts/deep"}));
    EXPECT_EQ(Sorted(archive->list(false, true)), (std::vector<std::string>{"fonts"}));

    EXPECT_EQ(Sorted(archive->find("*.txt", true, false)),
              (std::vector<std::string>{"fonts/Title.TXT", "fonts/deep/notes.txt", "readme.txt"}));
    EXPECT_EQ(Sorted(archive->find("*.txt", false, false)), (std::vector<std::string>{"readme.txt"}));
    EXPECT_EQ(Sorted(archive->find("FONTS/deep/*", false, false)), (std::vector<std::string>{"fonts/deep/notes.txt"}))
        << "a pattern with a folder is matched against full names";
    const Ogre::FileInfoListPtr info = archive->findFileInfo("title.txt", true, false);
    ASSERT_EQ(info->size(), 1u);
    EXPECT_EQ(info->front().path, "fonts/");
    EXPECT_EQ(info->front().basename, "Title.TXT");
    EXPECT_EQ(info->front().uncompressedSize, 18u);

    EXPECT_TRUE(archive->exists("FONTS/TITLE.txt"));
    EXPECT_FALSE(archive->exists("missing.txt"));
    EXPECT_EQ(archive->open("Fonts/Deep/Notes.TXT")->getAsString(), "deep notes");
    EXPECT_EQ(archive->open("data.bin")->getAsString(), Counting(4000));
    EXPECT_FALSE(archive->open("missing.txt"));
    EXPECT_NE(m_log.Text().find("Unable to open file missing.txt"), std::string::npos);

    struct stat info2;
    ASSERT_EQ(::stat(archive->getName().c_str(), &info2), 0);
    EXPECT_EQ(archive->getModifiedTime("readme.txt"), info2.st_mtime);
    EXPECT_THROW(archive->create("new.txt"), Ogre::Exception);
    archive->remove("readme.txt");
    EXPECT_TRUE(archive->exists("readme.txt"));
}

TEST_F(OTZipArchiveTest, AnUnscrambledZipOrAMissingFileIsRefused)
{
    OTZipArchive plain(WriteArchive(false), "OTAR");
    try
    {
        plain.load();
        FAIL() << "an unscrambled zip loaded";
    }
    catch (const Ogre::Exception& e)
    {
        EXPECT_NE(e.getDescription().find("error whilst opening archive"), std::string::npos) << e.getDescription();
    }
    OTZipArchive missing(m_dir.Path() + "/none.otar", "OTAR");
    EXPECT_THROW(missing.load(), Ogre::Exception);
}

TEST_F(OTZipArchiveTest, ShortSeeksBackAreServedFromTheCache)
{
    auto archive = Open();
    Ogre::DataStreamPtr stream = archive->open("data.bin");
    auto* zip = dynamic_cast<OTZipDataStream*>(stream.get());
    ASSERT_NE(zip, nullptr);
    const std::string expected = Counting(4000);

    char first[100];
    char again[100];
    ASSERT_EQ(zip->read(first, 100), 100u);
    const long filePosition = zip->FilePosition();
    zip->seek(0);
    EXPECT_EQ(zip->FilePosition(), filePosition) << "served from the cache";
    ASSERT_EQ(zip->read(again, 100), 100u);
    EXPECT_EQ(std::string(again, 100), expected.substr(0, 100));
    EXPECT_EQ(zip->tell(), 100u);

    std::string chunk(1000, '\0');
    zip->seek(2000);
    ASSERT_EQ(zip->read(&chunk[0], 1000), 1000u);
    EXPECT_EQ(chunk, expected.substr(2000, 1000));
    zip->seek(2500);  // 500 back: beyond the cache
    EXPECT_EQ(zip->FilePosition(), 2500);
    ASSERT_EQ(zip->read(&chunk[0], 1000), 1000u);
    EXPECT_EQ(chunk, expected.substr(2500, 1000));
    zip->skip(-10);
    ASSERT_EQ(zip->read(&chunk[0], 10), 10u);
    EXPECT_EQ(chunk.substr(0, 10), expected.substr(3490, 10));
    zip->seek(3990);
    EXPECT_EQ(zip->read(&chunk[0], 100), 10u);
    EXPECT_TRUE(zip->eof());
}

TEST_F(OTZipArchiveTest, DdsEntriesFollowTheTextureQuality)
{
    GraphicsSystem::Get()->SetTextureQuality(GraphicsSystem::TextureMedium);
    auto archive = Open();
    const std::string stored = MakeDds(512, 512, 3, "DXT5");

    GraphicsSystem::Get()->SetTextureQuality(GraphicsSystem::TextureLow);
    const std::string served = archive->open("pictures/load.dds")->getAsString();
    EXPECT_EQ(served.size(), stored.size() - 512 * 512) << "one level dropped at Low";
    EXPECT_EQ(ReadLE32(served, 16), 256u);

    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    EXPECT_EQ(archive->open("pictures/plain.dds")->getAsString(), m_entries.back().data);
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts + 1);
    EXPECT_NE(m_log.Text().find("Invalid DDS file pictures/plain.dds"), std::string::npos);
}

TEST_F(OTZipArchiveTest, EntriesWhoseSizesTheArchiveCannotHoldAreRefused)
{
    GraphicsSystem::Get()->SetTextureQuality(GraphicsSystem::TextureLow);
    const struct
    {
        const char* what;
        uint32_t packed;    // 0: as written
        uint32_t unpacked;  // 0: as written
        const char* problem;
    } cases[] = {
        {"a negative size (16 EiB once widened)", 0, 0x8f014080u, "it declares a negative size"},
        {"just under 2 GiB", 0, 0x7ff00000u, "its size 2146435072 is above the limit of 536870912 bytes"},
        {"more than the stored bytes", 0, 600000u, "its size 600000 cannot come from 344192 packed bytes"},
        {"a packed size beyond the archive", 0x7ff00000u, 0, "its packed size 2146435072 is larger than the archive"},
    };
    for (const auto& c : cases)
    {
        std::string bytes = ZipWriter::Build(m_entries);
        // The central directory holds the last copy of the name; its sizes
        // stand 26 and 22 bytes before the name, the local header's 12 and 8.
        const std::string name = "pictures/Load.DDS";
        for (size_t at : {bytes.find(name), bytes.rfind(name)})
        {
            const size_t back = at == bytes.find(name) ? 0 : 14;
            if (c.packed)
                WriteLE32(bytes, at - 12 - back, c.packed);
            if (c.unpacked)
                WriteLE32(bytes, at - 8 - back, c.unpacked);
        }
        ScrambleBytes(bytes.data(), bytes.size());
        const std::string path = m_dir.Path() + "/sizes.otar";
        WriteBinaryFile(path, bytes);

        OTZipArchive archive(path, "OTAR");
        archive.load();
        EXPECT_FALSE(archive.open("pictures/Load.DDS")) << c.what;
        EXPECT_TRUE(archive.find("load.dds", true, false)->empty()) << c.what;
        // The other entries are still served.
        EXPECT_EQ(archive.open("readme.txt")->getAsString(), "top level text") << c.what;
        EXPECT_NE(m_log.Text().find("refused the entry pictures/Load.DDS: " + std::string(c.problem)),
                  std::string::npos)
            << c.what;
    }
}
