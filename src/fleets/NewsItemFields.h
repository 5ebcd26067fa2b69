#pragma once
// The field walks of the news kinds; included by each kind's source, which
// instantiates NewsItemOf for its kind.
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "fleets/NewsItem.h"

template <class Kind>
void NewsItemOf<Kind>::FieldReaderOf(const XmlElement& element)
{
    FieldReader io(element);
    static_cast<Kind*>(this)->Fields(io);
}

template <class Kind>
void NewsItemOf<Kind>::FieldWriterOf(XmlElement& element)
{
    FieldWriter<Kind> io(element, nullptr);
    static_cast<Kind*>(this)->Fields(io);
}
