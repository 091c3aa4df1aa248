#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

// A modal question: a message, an informative text, buttons and an optional one-line text field.
struct Alert {
    struct TextField {
        double width = 260;  // view units
        double height = 24;  // view units
        std::string placeholder;
        std::string text;  // what the field holds when the alert opens
    };

    // What the user did: the button chosen, as its index in `buttons`, and the field's text.
    struct Response {
        std::size_t button = 0;
        std::string text;
    };

    std::string message;
    std::string informativeText;
    // In order of importance; the first is the default button.
    std::vector<std::string> buttons;
    // When present, the field has the keyboard focus when the alert opens.
    std::optional<TextField> textField;
};

}  // namespace vesk
