#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/XML.h"  // MID

// A map of keys to the objects holding them, saved as pairs of keys in turn
// (key, holder, key, holder, ...). Reading takes both lists and pairs them up,
// only whole pairs: when their lengths differ, mismatch(keys, holders) is
// told first and the longer list is never read past the shorter.
template <class Io, class K, class Mismatch>
void PairedHolderFields(Io& io, const std::string& keyName, const std::string& holderName, std::map<K, MID>& pairs,
                        Mismatch mismatch)
{
    if constexpr (Io::kWriting)
    {
        for (auto& [key, holder] : pairs)
        {
            K written = key;
            io.Field(keyName, written);
            io.Mid(holderName, holder);
        }
    }
    else if constexpr (Io::kReading)
    {
        std::vector<K> keys;
        std::vector<MID> holders;
        io.List(keyName, keys);
        io.MidList(holderName, holders);
        if (keys.size() != holders.size())
            mismatch(keys.size(), holders.size());
        for (size_t i = 0; i < std::min(keys.size(), holders.size()); ++i)
            pairs[keys[i]] = holders[i];
    }
}
