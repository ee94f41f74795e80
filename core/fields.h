#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace brisklet {

/// The five texts that go into the head elements, in output order. All are UTF-8.
struct TagFields
{
    std::string Title;
    std::string Description;
    std::string Keywords;
    std::string RevisitAfter;
    std::string CopyrightText;
};

/// The five fields, in the order of Fields below (and of the output lines).
enum class Field : std::size_t
{
    Title,
    Description,
    Keywords,
    RevisitAfter,
    CopyrightText
};

inline constexpr std::size_t FieldCount = 5;

/// What the program knows of one field, in one place: every list of the fields, on the command line,
/// in the composer, the head reader and the input window, is read from Fields.
struct FieldFacts
{
    Field field;
    /// The META element's NAME (and HTTP-EQUIV) in upper case; empty for the TITLE element.
    std::string_view metaName;
    /// The command line's options for the field, as getopt_long takes them, and its short option.
    const char *option;
    const char *fileOption;
    char shortOption;
    /// How many characters (Unicode code points) the input window's edit for the field holds. With
    /// these limits every tag line is complete; the description's reaches the line bound exactly
    /// (34 + 219 + 2 = 255).
    std::size_t inputLimit;
    /// The field's text in TagFields.
    std::string TagFields::*text;
};

/// The fields in output order: the TITLE element first, then the META elements.
inline constexpr std::array<FieldFacts, FieldCount> Fields{{
    {Field::Title, "", "title", "title-file", 't', 219, &TagFields::Title},
    {Field::Description, "DESCRIPTION", "description", "description-file", 'd', 219, &TagFields::Description},
    {Field::Keywords, "KEYWORDS", "keywords", "keywords-file", 'k', 219, &TagFields::Keywords},
    {Field::RevisitAfter, "REVISIT-AFTER", "revisit-after", "revisit-after-file", 'r', 50,
     &TagFields::RevisitAfter},
    {Field::CopyrightText, "COPYRIGHT", "copyright", "copyright-file", 'c', 219, &TagFields::CopyrightText},
}};

constexpr bool inTableOrder()
{
    for (std::size_t f = 0; f < FieldCount; ++f)
        if (Fields[f].field != static_cast<Field>(f))
            return false;
    return true;
}
static_assert(inTableOrder(), "Fields is indexed by Field, so each row must stand at its field's place");

/// The facts of one field.
constexpr const FieldFacts &facts(Field field)
{
    return Fields[static_cast<std::size_t>(field)];
}

/// How a message names the field's element: "TITLE element", "KEYWORDS META element".
inline std::string elementName(Field field)
{
    const FieldFacts &f = facts(field);
    return f.metaName.empty() ? std::string("TITLE element") : std::string(f.metaName) + " META element";
}

} // namespace brisklet
