#pragma once
// The user's numeric conventions, read from the environment while the process
// itself keeps numbers in the C locale.

namespace platform {

// The decimal separator of the environment's LC_NUMERIC; '.' when the locale
// is unknown or its separator is not one plain character.
char UserDecimalSeparator();

}  // namespace platform
