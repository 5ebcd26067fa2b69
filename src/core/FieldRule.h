#pragma once
// How one field of a record is read and written. A record describes its
// fields once, in a member template Fields(Io& io) that both FieldReader and
// FieldWriter walk (see docs/HACKING.md):
//
//     io.Field("max_health", m_maxHealth);                          // always written
//     io.Field("never_die", m_neverDie, Omit(false));                // written when not false
//     io.Field("child_name", m_childName, kRequired);                // asserts when missing
//     io.Field("mesh", m_mesh, kDelta);                              // written when it differs from the template
//     io.Field("scythe", m_scythe, DeltaOr(std::string()));          // not empty, or differs from the template
//     io.Field("render_queue", m_renderQueue, kReadOnly);            // read, never written
//     io.Mid("MID", m_MID, kNotCopied);                              // a copy keeps its own
//     io.Copied("bounding_radius", m_boundingRadius);                // not read nor written, but copied
//     io.Records("entry", m_entries, kNonEmpty);                     // records that write nothing are left out
//     io.Field("built_ships", m_builtShips, AsCount(kRequired));     // an int that is never negative
//     io.Field("mission_id", m_missionId, AsId(kRequired));          // a positive id with room for the next
//     io.Field("resources", m_resources, Within({0, 9999}));         // an int within its own bounds
//
// A field is optional unless required: a missing key leaves the member as it
// is. Whether a key is written depends on whether the record is saved as the
// differences from a template: each rule says when for both cases.
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Numbers.h"

// When a key is written.
enum class FieldWhen
{
    Always,
    Never,
    NotDefault,  // the value differs from the rule's default
    Changed,     // the value differs from the template's (only with a template)
};

// A rule without a default value; it converts to a rule of any field type.
struct FieldFlags
{
    bool required = false;
    FieldWhen alone = FieldWhen::Always;         // saved without a template
    FieldWhen withTemplate = FieldWhen::Always;  // saved as differences from a template
    bool copied = true;                          // taken by a copy from its template (core/FieldCopier.h)
    bool dropEmpty = false;                      // a list of records leaves out the records that write nothing
    IntBounds bounds = kAnyInt;                  // the values an int field takes; others are refused on reading
};

inline constexpr FieldFlags kRequired{true, FieldWhen::Always, FieldWhen::Always};
inline constexpr FieldFlags kDelta{false, FieldWhen::Always, FieldWhen::Changed};
inline constexpr FieldFlags kReadOnly{false, FieldWhen::Never, FieldWhen::Never};
// Written only when saved without a template (lists a template always holds).
inline constexpr FieldFlags kWithoutTemplate{false, FieldWhen::Always, FieldWhen::Never};
// Always written, but a copy keeps its own value (an id, a part with an owner).
inline constexpr FieldFlags kNotCopied{false, FieldWhen::Always, FieldWhen::Always, false};
// A list of records written without the records that write nothing (slots
// of a ring never filled); read as any list.
inline constexpr FieldFlags kNonEmpty{false, FieldWhen::Always, FieldWhen::Always, true, true};
// Another rule, but a copy keeps its own value.
constexpr FieldFlags NotCopied(FieldFlags flags)
{
    flags.copied = false;
    return flags;
}

// Another rule, for an int field that accepts only the values within the
// bounds: one outside them is bad data on reading, and the member keeps
// its value.
constexpr FieldFlags Within(IntBounds bounds, FieldFlags flags = {})
{
    flags.bounds = bounds;
    return flags;
}
// A count: never negative.
constexpr FieldFlags AsCount(FieldFlags flags = {})
{
    return Within(kCountBounds, flags);
}
// An id handed out by a counter: positive, with room for the next one.
constexpr FieldFlags AsId(FieldFlags flags = {})
{
    return Within(kIdBounds, flags);
}

// A rule with the default value a field is compared with.
template <class T>
struct FieldDefault
{
    T value;
    FieldFlags flags;
};

// Written when not equal to the default, with or without a template.
template <class T>
FieldDefault<T> Omit(T value)
{
    return {std::move(value), {false, FieldWhen::NotDefault, FieldWhen::NotDefault}};
}

// Without a template: written when not equal to the default; with one:
// written when it differs from the template's value.
template <class T>
FieldDefault<T> DeltaOr(T value)
{
    return {std::move(value), {false, FieldWhen::NotDefault, FieldWhen::Changed}};
}

// Any combination: the default and when to write it alone and with a template.
template <class T>
FieldDefault<T> WrittenWhen(FieldWhen alone, FieldWhen withTemplate, T value)
{
    return {std::move(value), {false, alone, withTemplate}};
}

template <class T>
FieldDefault<T> NotCopied(FieldDefault<T> rule)
{
    rule.flags.copied = false;
    return rule;
}

template <class T>
FieldDefault<T> Within(IntBounds bounds, FieldDefault<T> rule)
{
    rule.flags.bounds = bounds;
    return rule;
}
template <class T>
FieldDefault<T> AsCount(FieldDefault<T> rule)
{
    return Within(kCountBounds, std::move(rule));
}
template <class T>
FieldDefault<T> AsId(FieldDefault<T> rule)
{
    return Within(kIdBounds, std::move(rule));
}

// Whether two values of T compare with ==.
template <class T, class = void>
struct EqualityComparable : std::false_type
{
};
template <class T>
struct EqualityComparable<T, std::void_t<decltype(std::declval<const T&>() == std::declval<const T&>())>>
    : std::true_type
{
};
template <class T>
inline constexpr bool kEqualityComparable = EqualityComparable<T>::value;
// A vector's == compiles for any element; it works when the elements compare.
template <class T>
inline constexpr bool kEqualityComparable<std::vector<T>> = kEqualityComparable<T>;

// The rule of one field of type T, made from flags or from a default. Values
// that do not compare (lists of records without ==) are always written.
template <class T>
struct FieldRule
{
    static constexpr bool kComparable = kEqualityComparable<T>;

    FieldRule() = default;
    FieldRule(const FieldFlags& flags) : flags(flags) {}
    template <class U>
    FieldRule(const FieldDefault<U>& rule) : flags(rule.flags), defaultValue(T(rule.value))
    {
    }

    // Whether the value is written, given the template's value when the
    // record is saved as differences from a template (null otherwise).
    bool ShouldWrite(const T& value, const T* templateValue, bool hasTemplate) const
    {
        switch (hasTemplate ? flags.withTemplate : flags.alone)
        {
        case FieldWhen::Always:
            return true;
        case FieldWhen::Never:
            return false;
        case FieldWhen::NotDefault:
            if constexpr (kComparable)
                return !defaultValue || !(value == *defaultValue);
            return true;
        case FieldWhen::Changed:
            if constexpr (kComparable)
                return !templateValue || !(value == *templateValue);
            return true;
        }
        return true;
    }

    FieldFlags flags;
    std::optional<T> defaultValue;
};

// Keeps the field's type out of deduction, so that a rule converts to it.
template <class T>
struct FieldType
{
    using type = T;
};
template <class T>
using FieldRuleOf = FieldRule<typename FieldType<T>::type>;
