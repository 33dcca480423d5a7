#pragma once

#include "UserError.h"

// An error of saving or loading the working data.
class StoreError : public UserError
{
public:
    using UserError::UserError;
};
