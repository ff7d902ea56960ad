#ifndef UNITS_PROVIDER_H
#define UNITS_PROVIDER_H

#include <eda_units.h>

class ORIGIN_TRANSFORMS;

/// The user units and internal-unit scale of a frame, read by whatever shows or reads values.
class UNITS_PROVIDER
{
public:
    UNITS_PROVIDER( const EDA_IU_SCALE& aIuScale, EDA_UNITS aUnits ) :
            m_iuScale( aIuScale ),
            m_userUnits( aUnits )
    {
    }

    virtual ~UNITS_PROVIDER() = default;

    EDA_UNITS GetUserUnits() const { return m_userUnits; }
    void      SetUserUnits( EDA_UNITS aUnits ) { m_userUnits = aUnits; }

    const EDA_IU_SCALE& GetIuScale() const { return m_iuScale; }

    /// The units values are shown in, and the units shown beside them; both the user units here.
    virtual void GetPrimaryAndSecondaryUnits( EDA_UNITS& aPrimaryUnits, EDA_UNITS& aSecondaryUnits )
    {
        aPrimaryUnits = m_userUnits;
        aSecondaryUnits = m_userUnits;
    }

    /// How coordinates are shown relative to the user's origin.
    virtual ORIGIN_TRANSFORMS& GetOriginTransforms() = 0;

private:
    const EDA_IU_SCALE& m_iuScale;
    EDA_UNITS           m_userUnits;
};

#endif
