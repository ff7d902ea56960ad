/*
 * Describes a grid's size as text and supplies the default list of grids. Sizes are stored as text
 * in millimetres and converted only when needed.
 */
#include <grid_settings.h>

#include <app_settings.h>


wxString GRID::MessageText( const EDA_IU_SCALE& aScale, EDA_UNITS aUnits, bool aDisplayUnits ) const
{
    // The stored text is read as millimetres whatever aUnits is; aUnits affects only the output.
    double xIu = EDA_UNIT_UTILS::UI::DoubleValueFromString( aScale, EDA_UNITS::MM, x );
    double yIu = EDA_UNIT_UTILS::UI::DoubleValueFromString( aScale, EDA_UNITS::MM, y );

    wxString text = EDA_UNIT_UTILS::UI::StringFromValue( aScale, aUnits, xIu );

    // Compares converted values, not text, so "1" and "1.0" count as equal. A square grid shows
    // one number, others "x by y" with both.
    if( yIu != xIu )
        text << wxS( " x " ) << EDA_UNIT_UTILS::UI::StringFromValue( aScale, aUnits, yIu );

    if( aDisplayUnits )
    {
        wxString label = EDA_UNIT_UTILS::GetLabel( aUnits );

        // A unit without a label must not leave a trailing blank.
        if( !label.IsEmpty() )
            text << wxS( " " ) << label;
    }

    return text;
}


// 2.54 mm is 0.1 inch and 0.127 mm is 0.005 inch.
std::vector<GRID> APP_SETTINGS_BASE::DefaultGridSizeList() const
{
    // Imperial steps first, then metric ones, all written in millimetres.
    return { { wxEmptyString, wxS( "2.54" ), wxS( "2.54" ) },
             { wxEmptyString, wxS( "1.27" ), wxS( "1.27" ) },
             { wxEmptyString, wxS( "0.635" ), wxS( "0.635" ) },
             { wxEmptyString, wxS( "0.254" ), wxS( "0.254" ) },
             { wxEmptyString, wxS( "0.127" ), wxS( "0.127" ) },
             { wxEmptyString, wxS( "1" ), wxS( "1" ) },
             { wxEmptyString, wxS( "0.5" ), wxS( "0.5" ) },
             { wxEmptyString, wxS( "0.25" ), wxS( "0.25" ) },
             { wxEmptyString, wxS( "0.1" ), wxS( "0.1" ) } };
}
