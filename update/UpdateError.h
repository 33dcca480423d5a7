#pragma once

#include "UserError.h"

// An error of the update check, the download or the installation of a new version.
class UpdateError : public UserError
{
public:
    using UserError::UserError;
};
