#ifndef EDA_UNITS_H
#define EDA_UNITS_H

/// Units in which lengths are shown to the user.
enum class EDA_UNITS : int
{
    INCH = 0,
    MM = 1,
    MILS = 5
};

#endif
