/*
 * Leaves a technology's title and summary to NewsSystem, and adds only the technology to the
 * common saved fields.
 */
#include "fleets/NewTechNewsItem.h"

#include "core/TechType.h"
#include "fleets/EnergyFluctuationNewsItem.h"
#include "fleets/NewsItemFields.h"
#include "fleets/NewsSystem.h"

template class NewsItemOf<NewTechNewsItem>;
// Instantiated once for the whole program; a second definition elsewhere would break the
// one-definition rule.
template class NewsItemOf<EnergyFluctuationNewsItem>;

template <class Io>
void NewTechNewsItem::Fields(Io& io)
{
    io.Enum("new_tech", m_tech, TechTypeNames, kRequired);
}

std::string NewTechNewsItem::GetTitle() const
{
    return NewsSystem::GetNewTechTitle(m_tech);
}

std::string NewTechNewsItem::GetSummary() const
{
    return NewsSystem::GetNewTechSummary(m_tech);
}
