#pragma once

#include <cstdio>
#include <string>

namespace vesk::test {

// "$BODY*CS\r\n" with the checksum NMEA asks for: the XOR of every character of the body.
inline std::string nmeaSentence(const std::string& body)
{
    unsigned char checksum = 0;
    for (const char c : body)
        checksum ^= static_cast<unsigned char>(c);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", checksum);
    return "$" + body + "*" + hex + "\r\n";
}

// A recorded device that reports 53°21.6802' N, 6°30.3372' W (53.361337, -6.505620) and, one
// second later, a fix further east.
inline std::string dublinNmeaLog()
{
    return nmeaSentence("GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,")
        + nmeaSentence("GPRMC,092750.000,A,5321.6802,N,00630.3372,W,0.02,31.66,280511,,,A")
        + nmeaSentence("GPGGA,092751.000,5321.6802,N,00600.0000,W,1,8,1.03,61.7,M,55.2,M,,")
        + nmeaSentence("GPRMC,092751.000,A,5321.6802,N,00600.0000,W,0.02,31.66,280511,,,A");
}

}  // namespace vesk::test
