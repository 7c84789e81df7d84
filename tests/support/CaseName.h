#pragma once
// The test name of a parameterised case: its name field with every character that is not a
// letter or a digit replaced by '_'. Use as the last argument of INSTANTIATE_TEST_SUITE_P.
#include <cctype>
#include <string>

namespace testsupport {

struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    }
};

} // namespace testsupport
