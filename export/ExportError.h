#pragma once

#include "UserError.h"

// An error of writing a workbook.
class ExportError : public UserError
{
public:
    using UserError::UserError;
};
