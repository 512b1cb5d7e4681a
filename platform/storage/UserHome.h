// The user's home folder, where HOME does not say it (internal to platform/).
#pragma once

#include <string>

namespace platform::storage {

// $HOME where it is an absolute path, else the home folder of the user running the program
// in the password database, as every program finds it (a service, `env -i`, a login
// manager that sets no HOME); empty where neither gives an absolute path.
std::string home_folder();

// For tests: answers in place of the password database until reset with null.
using PasswordHome = std::string (*)();
void set_password_home(PasswordHome lookup);

} // namespace platform::storage
