#pragma once

#include "features/project/project_file.h"

#include <QMetaType>

#include <type_traits>

// ProjectFile compares its children, a list of ProjectFile, so Qt's detection of
// operator== recurses into the incomplete trait. Stating the answer lets the
// type travel through signals and QVariant.
template <>
struct QTypeTraits::has_operator_equal<ProjectFile> : std::true_type
{
};
