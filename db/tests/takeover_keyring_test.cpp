// The takeover's keyring step, filled in below.
#include <gtest/gtest.h>
