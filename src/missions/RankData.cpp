/*
 * Stores a person's rank and points as differences from its template. Fields is the one list of
 * stored values, which loading and saving share.
 */
#include "missions/RankData.h"

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "objects/Mobile.h"
#include "objects/Person.h"

RankData::RankData(Mobile* owner) : MobileData(MobileData_Rank)
{
    m_owner = owner;
}

RankData::RankData(const RankData& tmpl, Mobile* owner) : RankData(owner)
{
    FieldCopier::Copy(*this, tmpl);
}

template <class Io>
void RankData::Fields(Io& io)
{
    // The fallbacks 1 and 0 repeat the members' initial values in the header.
    io.Field("rank", m_rank, DeltaOr(1));
    io.Field("rank_points", m_rankPoints, DeltaOr(0));
}

void RankData::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement RankData::SaveXML(const std::string& name)
{
    const Mobile* tmpl = m_owner ? m_owner->GetDescriptor() : nullptr;
    // The kind is tested before the cast, since a descriptor is a plain Mobile.
    const Person* tmplPerson =
        tmpl && tmpl->IsMobileType(MobileType_Person) ? static_cast<const Person*>(tmpl) : nullptr;
    const RankData* tmplRank = tmplPerson ? tmplPerson->GetRankData() : nullptr;
    // A person whose template is gone still keeps its rank: both values are
    // written.
    return FieldWriter<RankData>::Save(*this, name, tmplRank);
}
