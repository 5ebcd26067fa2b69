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
//
// A field is optional unless required: a missing key leaves the member as it
// is. Whether a key is written depends on whether the record is saved as the
// differences from a template: each rule says when for both cases.
#include <optional>
#include <utility>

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
};

inline constexpr FieldFlags kRequired{true, FieldWhen::Always, FieldWhen::Always};
inline constexpr FieldFlags kDelta{false, FieldWhen::Always, FieldWhen::Changed};
inline constexpr FieldFlags kReadOnly{false, FieldWhen::Never, FieldWhen::Never};
// Written only when saved without a template (lists a template always holds).
inline constexpr FieldFlags kWithoutTemplate{false, FieldWhen::Always, FieldWhen::Never};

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

// The rule of one field of type T, made from flags or from a default.
template <class T>
struct FieldRule
{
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
            return !defaultValue || !(value == *defaultValue);
        case FieldWhen::Changed:
            return !templateValue || !(value == *templateValue);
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
