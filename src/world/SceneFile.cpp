/*
 * Resolves a scene description spread over several XML documents: each turn of the loop checks a
 * name, opens that document and takes its root as the next element to look at.
 */
#include "world/SceneFile.h"

#include <algorithm>
#include <vector>

#include "core/LogSystem.h"
#include "core/StringUtil.h"

XmlElement FollowSceneFile(const XmlElement& element, const std::string& kind, const std::string& folder)
{
    const std::string word = ToLower(kind);

    std::vector<std::string> followed;
    XmlElement current = element;
    while (current.GetChild("filename"))
    {
        std::string file;
        XML::ReadStdString(current, "filename", file, true);
        // Checked before the name is joined to the folder, so a refused name never reaches the
        // disk.
        if (!IsSafeRelativePath(file))
        {
            GAME_ASSERT_FAIL();
            LogErr(kind + ": refused the file \"" + file + "\" outside the " + word + " folder", 2);
            return XmlElement();
        }
        // A file that leads back to itself would be read for ever.
        if (std::find(followed.begin(), followed.end(), file) != followed.end())
        {
            // If a.xml names b.xml and b.xml names a.xml, the list holds both when a.xml comes up
            // again.
            GAME_ASSERT_FAIL();
            LogErr(kind + ": the file \"" + file + "\" names itself through \"filename\"; it is not read again", 2);
            return XmlElement();
        }
        std::string error;
        const XmlElement root = XML::TryOpenDocument(folder + file, word, error);
        if (!root)
        {
            GAME_ASSERT_FAIL();
            LogErr(kind + ": " + error, 2);
            return XmlElement();
        }
        followed.push_back(file);
        current = root;
    }
    return current;
}
