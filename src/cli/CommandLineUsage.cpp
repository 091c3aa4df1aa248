/*
 * Builds the help text of the whole command line as one block. It is a single translatable string,
 * so the translated version replaces the complete layout at once.
 */
#include "cli/CommandLineUsage.h"

#include "platform/runtime/Translation.h"

namespace vesk {

std::string commandLineUsage()
{
    // The columns are lined up with spaces inside the text. It ends in a newline, so a caller
    // prints it without adding one.
    return tr("usage: vesk defaults [--suite NAME] read [KEY]     every setting, or one\n"
              "       vesk defaults [--suite NAME] write KEY -bool|-int|-float|-string VALUE\n"
              "       vesk defaults [--suite NAME] delete KEY\n"
              "       vesk temperature LAT,LON [--fahrenheit] [--feels-like] [--allow-unchanged]\n"
              "                                                   the temperature there, as the saver asks for it\n"
              "       vesk geocode TEXT                           the place a city name means\n"
              "       vesk where                                  the approximate place of this connection\n"
              "       vesk locate                                 the device position\n"
              "       vesk --version                              the version of vesk\n"
              "       vesk --help                                 this text\n");
}

}  // namespace vesk
