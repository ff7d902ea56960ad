/*
 * Checks the process-wide property registry through its public calls: type ids, display and group
 * order, inheritance, casts, overrides, listeners and managed commits. The tests add properties
 * and link classes with InheritsAfter(), then query the registry, which works out its property
 * lists from those records. Misuse is checked through an ASSERT_RECORDER that must exist before
 * the faulty call. Nothing registered here is taken out again, so class numbers must not be shared
 * between tests.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <eda_item.h>
#include <inspectable.h>
#include <properties/property.h>
#include <properties/property_mgr.h>

// The registry is process-wide: every test describes classes of its own, told apart by a tag.

namespace
{
// Each number makes a separate C++ type and so a separate type id, which gives a test as many
// blank classes as it needs.
template <int TAG>
class NODE : public INSPECTABLE
{
public:
    int  Get() const { return m_value; }
    void Set( int aValue ) { m_value = aValue; }

    int m_value = 0;
};


// The new property is handed straight to the registry, which also destroys the ones it turns down;
// callers must not delete it.
template <int TAG>
PROPERTY_BASE* intProperty( const wxString& aName )
{
    return new PROPERTY<NODE<TAG>, int>( aName, &NODE<TAG>::Set, &NODE<TAG>::Get );
}


template <int TAG>
TYPE_ID id()
{
    return TYPE_HASH( NODE<TAG> );
}


PROPERTY_MANAGER& registry()
{
    return PROPERTY_MANAGER::Instance();
}


/// Property name to display position.
std::map<wxString, int> positionsOf( TYPE_ID aType )
{
    std::map<wxString, int> positions;

    // Two properties of the same name would fall into one entry here; buildHierarchy() compares
    // sizes to notice that.
    for( const auto& [property, position] : registry().GetPropertyDisplayOrder( aType ) )
        positions[property->Name()] = position;

    return positions;
}


enum class VARIANT
{
    PLAIN,
    // Here B hides the f it inherits from A; in the next variant D puts a d of its own in place of
    // B's.
    B_MASKS_F,
    D_REPLACES_D
};


/// D declares a and b and inherits from B, which declares c, d and e and inherits from A, which
/// declares f.
template <int A>
std::map<wxString, int> buildHierarchy( VARIANT aVariant )
{
    // Starting from A = 100, B is NODE<101> and D is NODE<102>. Each call takes three numbers in a
    // row, so the starting numbers used below are 10 apart.
    constexpr int B = A + 1;
    constexpr int D = A + 2;

    registry().AddProperty( intProperty<A>( wxS( "f" ) ), wxEmptyString );

    for( const char* name : { "c", "d", "e" } )
        registry().AddProperty( intProperty<B>( name ), wxEmptyString );

    for( const char* name : { "a", "b" } )
        registry().AddProperty( intProperty<D>( name ), wxEmptyString );

    // The derived class comes first, the base second. The links are made after the properties were
    // added, so the lists cannot have been final at the time of adding.
    registry().InheritsAfter( id<D>(), id<B>() );
    registry().InheritsAfter( id<B>(), id<A>() );

    if( aVariant == VARIANT::B_MASKS_F )
        registry().Mask( id<B>(), id<A>(), wxS( "f" ) );
    else if( aVariant == VARIANT::D_REPLACES_D )
        registry().ReplaceProperty( id<B>(), wxS( "d" ), intProperty<D>( wxS( "d" ) ), wxEmptyString );

    // The list is ordered by the address of the property, not by name or display position. Lookups
    // depend on this when two names differ only in case.
    const std::vector<PROPERTY_BASE*>& list = registry().GetProperties( id<D>() );
    EXPECT_TRUE( std::is_sorted( list.begin(), list.end() ) );

    std::map<wxString, int> positions = positionsOf( id<D>() );
    // Equal sizes mean that each listed property has a position and no name occurs twice.
    EXPECT_EQ( list.size(), positions.size() );
    return positions;
}
} // namespace


TEST( PropertyManager, TypeIdIsTheRuntimeHashOfTheMangledName )
{
    // MurmurHash-based hash of the 9 bytes "8EDA_ITEM" with seed 0xc70f6907, computed apart.
    EXPECT_EQ( TYPE_HASH( EDA_ITEM ), size_t( 15070112639656017235ULL ) );
    // The leading 8 is the length of "EDA_ITEM" in the mangled name, so the text hashed is 9 bytes
    // long.
    EXPECT_STREQ( TYPE_NAME( EDA_ITEM ), "8EDA_ITEM" );

    bool found = false;

    // No test in these files registers EDA_ITEM, so finding it shows that the linked program code
    // did.
    for( const PROPERTY_CLASS_LISTING& entry : registry().ListAllClasses() )
    {
        if( entry.type == TYPE_HASH( EDA_ITEM ) )
        {
            found = true;
            EXPECT_EQ( entry.name, wxS( "8EDA_ITEM" ) );
        }
    }

    EXPECT_TRUE( found );
}


TEST( PropertyManager, DisplayOrderPutsDistantAncestorsFirst )
{
    using POSITIONS = std::map<wxString, int>;

    // D's own a and b count up from 0. Its base B fills the three places just below zero, c at -3
    // to e at -1, and the more distant A goes below that with f at -4. Sorted by position, the
    // farthest ancestor therefore comes first.
    EXPECT_EQ( buildHierarchy<100>( VARIANT::PLAIN ),
               ( POSITIONS{ { "a", 0 }, { "b", 1 }, { "c", -3 }, { "d", -2 }, { "e", -1 }, { "f", -4 } } ) );

    // A masked base property is left out and takes no position.
    EXPECT_EQ( buildHierarchy<110>( VARIANT::B_MASKS_F ),
               ( POSITIONS{ { "a", 0 }, { "b", 1 }, { "c", -3 }, { "d", -2 }, { "e", -1 } } ) );

    // The replaced base property leaves a gap in its class's block; blocks never overlap.
    EXPECT_EQ( buildHierarchy<120>( VARIANT::D_REPLACES_D ),
               ( POSITIONS{ { "a", 0 }, { "b", 1 }, { "d", 2 }, { "c", -3 }, { "e", -2 }, { "f", -4 } } ) );
    // 122 is D for the start 120: the lookup must return D's own d, not the one it replaced in B.
    // In the positions above, B's block still begins at -3 with c, e moves up to -2 and -1 stays
    // empty, while the new d follows b at 2.
    EXPECT_EQ( registry().GetProperty( id<122>(), wxS( "d" ) )->OwnerTypeId(), id<122>() );
}


TEST( PropertyManager, GroupOrderIsOwnGroupsThenThoseOfTheBases )
{
    // The base uses H before G and the derived class uses G before the empty group, so the
    // expected orders can be told apart from alphabetical order and from plain order of
    // registration.
    registry().AddProperty( intProperty<201>( wxS( "h" ) ), wxS( "H" ) );
    registry().AddProperty( intProperty<201>( wxS( "g" ) ), wxS( "G" ) );
    registry().AddProperty( intProperty<200>( wxS( "y" ) ), wxS( "G" ) );
    registry().AddProperty( intProperty<200>( wxS( "x" ) ), wxEmptyString );
    registry().InheritsAfter( id<200>(), id<201>() );

    // The empty group leads although x was added after y. G is the class's own group, H comes from
    // the base, and the base's G is not listed again.
    EXPECT_EQ( registry().GetGroupOrder( id<200>() ), ( std::vector<wxString>{ "", "G", "H" } ) );
    // The empty group leads here too, although neither property of this class is ungrouped.
    EXPECT_EQ( registry().GetGroupOrder( id<201>() ), ( std::vector<wxString>{ "", "H", "G" } ) );
    EXPECT_EQ( registry().GetProperty( id<200>(), wxS( "h" ) )->Group(), wxS( "H" ) );
}


namespace
{
// Counts destroyed COUNTED_PROPERTY objects; the one test that creates them expects exactly 1
// after its duplicate.
int s_destroyed = 0;

class COUNTED_PROPERTY : public PROPERTY<NODE<300>, int>
{
public:
    explicit COUNTED_PROPERTY( const wxString& aName ) : PROPERTY( aName, &NODE<300>::Set, &NODE<300>::Get ) {}
    ~COUNTED_PROPERTY() override { ++s_destroyed; }
};
} // namespace


TEST( PropertyManager, SecondPropertyOfTheSameNameIsDestroyedAndTheFirstReturned )
{
    // The first x stays with group G. The second is deleted inside AddProperty(), which returns
    // the first one, and its group Z never reaches the group order.
    PROPERTY_BASE& first = registry().AddProperty( new COUNTED_PROPERTY( wxS( "x" ) ), wxS( "G" ) );
    PROPERTY_BASE& again = registry().AddProperty( new COUNTED_PROPERTY( wxS( "x" ) ), wxS( "Z" ) );

    EXPECT_EQ( &again, &first );
    EXPECT_EQ( s_destroyed, 1 );
    EXPECT_EQ( first.Group(), wxS( "G" ) );
    EXPECT_EQ( registry().GetGroupOrder( id<300>() ), ( std::vector<wxString>{ "", "G" } ) );

    // Names that differ in case are two properties; a lookup ignoring case finds the lower address.
    PROPERTY_BASE& upper = registry().AddProperty( new COUNTED_PROPERTY( wxS( "X" ) ), wxS( "G" ) );
    // Which of the two has the lower address is up to the allocator, so the expected result is
    // worked out at run time.
    PROPERTY_BASE* lower = std::min( &first, &upper );

    EXPECT_NE( &upper, &first );
    EXPECT_EQ( registry().GetProperties( id<300>() ).size(), 2u );
    // Both spellings give the same property, so an exact match in case is not preferred.
    EXPECT_EQ( registry().GetProperty( id<300>(), wxS( "x" ) ), lower );
    EXPECT_EQ( registry().GetProperty( id<300>(), wxS( "X" ) ), lower );
    EXPECT_EQ( registry().GetProperty( id<300>(), wxS( "y" ) ), nullptr );
}


TEST( PropertyManager, UnknownClassesGetSharedEmptyAnswers )
{
    // Numbers 398 and 399 appear in no registration. The lookups hand back a reference to one
    // shared empty list, so the checks compare addresses, and asking must not create a record.
    const TYPE_ID unknown = id<399>();

    const std::vector<PROPERTY_BASE*>& list = registry().GetProperties( unknown );
    EXPECT_TRUE( list.empty() );
    EXPECT_EQ( &registry().GetProperties( unknown ), &list );
    EXPECT_EQ( &registry().GetProperties( id<398>() ), &list );
    EXPECT_TRUE( registry().GetPropertyDisplayOrder( unknown ).empty() );
    EXPECT_TRUE( registry().GetGroupOrder( unknown ).empty() );
    EXPECT_EQ( registry().GetProperty( unknown, wxS( "Type" ) ), nullptr );
}


TEST( PropertyManager, ListingWhileDirtyShowsTheLastRebuild )
{
    // Adding a property only marks the lists as out of date. ListAllClasses() does not rebuild
    // them, so p is missing until RebuildPropertyLists() is called.
    registry().AddProperty( intProperty<400>( wxS( "p" ) ), wxEmptyString );

    auto propertiesOf400 = []
    {
        for( const PROPERTY_CLASS_LISTING& entry : registry().ListAllClasses() )
        {
            if( entry.type == id<400>() )
                return entry.properties.size();
        }

        // Tells a class missing from the listing apart from one listed with no properties, which
        // gives 0.
        return size_t( 99 );
    };

    EXPECT_EQ( propertiesOf400(), 0u );
    registry().RebuildPropertyLists();
    EXPECT_EQ( propertiesOf400(), 1u );
}


namespace
{
// The two bases are both polymorphic, so in a class that derives from both, the second one lies at
// an offset. Reaching it changes the pointer value, which is what a TYPE_CAST is for.
class FIRST_BASE : public INSPECTABLE
{
public:
    int m_first = 1;
};

class SECOND_BASE
{
public:
    virtual ~SECOND_BASE() = default;
    int m_second = 2;
};

class BOTH : public FIRST_BASE, public SECOND_BASE
{
};

// Same shape as BOTH but another type, so that two tests can register converters without meeting
// each other's.
class OTHER_BOTH : public FIRST_BASE, public SECOND_BASE
{
};

class UNRELATED : public INSPECTABLE
{
};

int s_castsDestroyed = 0;

// Counts its destructions, which shows whether the registry frees a converter it refuses.
class COUNTED_CAST : public TYPE_CAST<OTHER_BOTH, SECOND_BASE>
{
public:
    ~COUNTED_CAST() override { ++s_castsDestroyed; }
};
} // namespace


TEST( PropertyManager, TypeRelationsAndCasts )
{
    // Known by name but linked to nothing, so a cast to it fails for lack of a relation, not for
    // lack of a record.
    registry().RegisterType( TYPE_HASH( UNRELATED ), TYPE_NAME( UNRELATED ) );
    // The converter has to be there before the second base is linked, or InheritsAfter() reports
    // it as missing.
    registry().AddTypeCast( new TYPE_CAST<BOTH, SECOND_BASE> );
    registry().InheritsAfter( TYPE_HASH( BOTH ), TYPE_HASH( FIRST_BASE ) );
    registry().InheritsAfter( TYPE_HASH( BOTH ), TYPE_HASH( SECOND_BASE ) );

    EXPECT_TRUE( registry().IsOfType( TYPE_HASH( BOTH ), TYPE_HASH( FIRST_BASE ) ) );
    EXPECT_TRUE( registry().IsOfType( TYPE_HASH( BOTH ), TYPE_HASH( SECOND_BASE ) ) );
    // A type counts as its own kind even without a record.
    EXPECT_TRUE( registry().IsOfType( id<499>(), id<499>() ) ); // never registered

    BOTH both;
    EXPECT_EQ( registry().CastToType( &both, TYPE_HASH( BOTH ), TYPE_HASH( SECOND_BASE ) ),
               static_cast<const void*>( static_cast<SECOND_BASE*>( &both ) ) );
    // Makes sure the pointer really moves for this class; otherwise the check above would pass
    // without any conversion.
    EXPECT_NE( static_cast<const void*>( static_cast<SECOND_BASE*>( &both ) ), static_cast<const void*>( &both ) );
    // The first base shares the object's address and has no converter here, so the pointer comes
    // back unchanged.
    EXPECT_EQ( registry().CastToType( &both, TYPE_HASH( BOTH ), TYPE_HASH( FIRST_BASE ) ), &both );
    EXPECT_EQ( registry().CastToType( &both, TYPE_HASH( BOTH ), TYPE_HASH( BOTH ) ), &both );
    // A known class with no path to the target gives null. The next check differs: from a class
    // without a record the pointer comes back unchanged, whatever the target, so a non-null result
    // does not prove a relation.
    EXPECT_EQ( registry().CastToType( &both, TYPE_HASH( BOTH ), TYPE_HASH( UNRELATED ) ), nullptr );
    EXPECT_EQ( registry().CastToType( &both, id<498>(), TYPE_HASH( UNRELATED ) ), &both ); // unregistered source

    ASSERT_RECORDER recorder;
    // Asking from base to derived is a valid question with the answer no, so nothing is reported.
    EXPECT_FALSE( registry().IsOfType( TYPE_HASH( FIRST_BASE ), TYPE_HASH( BOTH ) ) );
    EXPECT_EQ( recorder.Count(), 0u );

    // Here the class asked about has no record: the answer is still false, but an assertion is
    // raised as well.
    EXPECT_FALSE( registry().IsOfType( id<497>(), TYPE_HASH( BOTH ) ) );
    EXPECT_TRUE( recorder.Has( wxS( "IsOfType" ), wxS( "\"derived != m_classes.end()\"" ) ) ) << recorder.Describe();
}


TEST( PropertyManager, MisuseIsReportedAndHandled )
{
    // Catches the assertions raised from here on. It is cleared before most groups of checks, so a
    // match cannot come from an earlier step.
    ASSERT_RECORDER recorder;

    // A second name for a class: the first stays.
    registry().RegisterType( id<500>(), wxS( "first" ) );
    registry().RegisterType( id<500>(), wxS( "second" ) );
    EXPECT_TRUE( recorder.Has( wxS( "RegisterType" ), wxS( "m_classNames.count( aType ) == 0" ) ) );

    for( const PROPERTY_CLASS_LISTING& entry : registry().ListAllClasses() )
    {
        if( entry.type == id<500>() )
        {
            EXPECT_EQ( entry.name, wxS( "first" ) );
        }
    }

    // A class as its own base is refused.
    recorder.Clear();
    // The refusal leaves no trace, so the IsOfType() question below meets an unknown class.
    registry().InheritsAfter( id<501>(), id<501>() );
    EXPECT_TRUE( recorder.Has( wxS( "InheritsAfter" ), wxS( "aDerived != aBase" ), wxS( "Class cannot inherit from itself" ) ) );
    EXPECT_FALSE( registry().IsOfType( id<501>(), id<502>() ) ); // no record was made: reported too

    // A second base without a converter is reported and kept.
    recorder.Clear();
    // A first base needs no converter. The second link brings the count to two with no converter
    // for 505, which raises the report, yet the relation is stored and answers true below.
    registry().InheritsAfter( id<503>(), id<504>() );
    registry().InheritsAfter( id<503>(), id<505>() );
    EXPECT_TRUE( recorder.Has( wxS( "InheritsAfter" ),
                               wxS( "derived.m_bases.size() == 1 || derived.m_typeCasts.count( aBase ) == 1" ),
                               wxS( "You need to add a TYPE_CAST for classes inheriting from multiple bases" ) ) );
    EXPECT_TRUE( registry().IsOfType( id<503>(), id<505>() ) );

    // Masks and overrides from a class onto itself are reported and recorded.
    recorder.Clear();
    // Unlike a class linked as its own base, these calls go on after the report and store what
    // they were given.
    registry().Mask( id<506>(), id<506>(), wxS( "x" ) );
    registry().OverrideAvailability( id<506>(), id<506>(), wxS( "x" ), []( INSPECTABLE* ) { return true; } );
    registry().OverrideWriteability( id<506>(), id<506>(), wxS( "x" ), []( INSPECTABLE* ) { return true; } );
    EXPECT_TRUE( recorder.Has( wxS( "Mask" ), wxS( "aDerived != aBase" ), wxS( "Class cannot mask from itself" ) ) );
    EXPECT_TRUE( recorder.Has( wxS( "OverrideAvailability" ), wxS( "aDerived != aBase" ),
                               wxS( "Class cannot override from itself" ) ) );
    EXPECT_TRUE( recorder.Has( wxS( "OverrideWriteability" ), wxS( "aDerived != aBase" ),
                               wxS( "Class cannot override from itself" ) ) );

    // A second converter for one pair is refused and freed; the first keeps working.
    recorder.Clear();
    // The first converter is accepted silently. The second one, for the same pair, is reported and
    // deleted.
    registry().AddTypeCast( new COUNTED_CAST );
    EXPECT_EQ( recorder.Count(), 0u );
    registry().AddTypeCast( new COUNTED_CAST );
    EXPECT_TRUE( recorder.Has( wxS( "AddTypeCast" ), wxS( "classDesc.m_typeCasts.count( derivedHash ) == 0" ),
                               wxS( "Such converter already exists" ) ) );
    // Exactly 1: the refused converter is gone, and the first is still alive in the registry.
    EXPECT_EQ( s_castsDestroyed, 1 );

    // Repeats a cast that moves the pointer, to show that the remaining converter is still usable.
    OTHER_BOTH both;
    EXPECT_EQ( registry().CastToType( &both, TYPE_HASH( OTHER_BOTH ), TYPE_HASH( SECOND_BASE ) ),
               static_cast<const void*>( static_cast<SECOND_BASE*>( &both ) ) );
}


TEST( PropertyManager, AvailabilityAndWriteability )
{
    using OBJ = NODE<600>;
    // The derived class exists only as an id. The objects passed below are NODE<600> throughout,
    // because the type id given to the query picks the overrides, not the type of the object.
    const TYPE_ID derived = id<601>();

    PROPERTY_BASE& plain = registry().AddProperty( intProperty<600>( wxS( "plain" ) ), wxEmptyString );
    PROPERTY_BASE& hidden = registry().AddProperty( intProperty<600>( wxS( "hidden" ) ), wxEmptyString );
    // A null setter makes the property read-only from the start.
    PROPERTY_BASE& readOnly = registry().AddProperty(
            new PROPERTY<OBJ, int>( wxS( "readOnly" ), nullptr, &OBJ::Get ), wxEmptyString );

    hidden.SetAvailableFunc( []( INSPECTABLE* ) { return false; } );

    registry().InheritsAfter( derived, id<600>() );
    registry().OverrideAvailability( derived, id<600>(), wxS( "plain" ),
                                     []( INSPECTABLE* aObject ) { return static_cast<OBJ*>( aObject )->m_value > 0; } );
    // Tries to bring back a property that its own function hides; the checks below show that this
    // has no effect.
    registry().OverrideAvailability( derived, id<600>(), wxS( "hidden" ), []( INSPECTABLE* ) { return true; } );
    registry().OverrideWriteability( derived, id<600>(), wxS( "plain" ), []( INSPECTABLE* ) { return false; } );
    registry().OverrideWriteability( derived, id<600>(), wxS( "readOnly" ), []( INSPECTABLE* ) { return true; } );
    // Overrides apply only to the exact pair of base class and name.
    registry().OverrideAvailability( derived, id<602>(), wxS( "plain" ), []( INSPECTABLE* ) { return false; } );

    OBJ positive;
    positive.m_value = 1;
    OBJ zero;

    // Asked as the base class, plain ignores the overrides of the derived class, even for the
    // object whose value is 0.
    EXPECT_TRUE( registry().IsPropertyAvailable( id<600>(), &plain, &zero ) );
    // The override asks for a value above 0: 1 passes here and 0 fails in the next check. Passing
    // also shows that the override stored for NODE<602> is not applied.
    EXPECT_TRUE( registry().IsPropertyAvailable( derived, &plain, &positive ) );
    EXPECT_FALSE( registry().IsPropertyAvailable( derived, &plain, &zero ) );
    // The property's own function and the override must both agree; false and true give false.
    EXPECT_FALSE( registry().IsPropertyAvailable( derived, &hidden, &positive ) );

    EXPECT_TRUE( registry().IsPropertyWriteable( id<600>(), &plain, &zero ) );
    EXPECT_FALSE( registry().IsPropertyWriteable( derived, &plain, &zero ) );
    EXPECT_FALSE( registry().IsPropertyWriteable( id<600>(), &readOnly, &zero ) );
    // An override can take writing away but cannot grant it where there is no setter.
    EXPECT_FALSE( registry().IsPropertyWriteable( derived, &readOnly, &zero ) );
}


namespace
{
class GRAND : public INSPECTABLE
{
};

class PARENT : public GRAND
{
};

// The end of a chain of three classes, so a direct base can be told apart from one two steps up.
class CHILD : public PARENT
{
};

// The listeners add their names here in the order they are called. Listeners stay registered after
// a test ends, so the list is cleared before each notification that is checked.
std::vector<std::string> s_told;
// The commit the latest listener call received; the managed commit test reads it.
COMMIT*                  s_lastCommit = nullptr;

// aName is captured by value because the callback stays in the registry after this function
// returns. A class may have several listeners.
void listenAs( TYPE_ID aType, const std::string& aName )
{
    registry().RegisterListener( aType,
                                 [aName]( INSPECTABLE*, PROPERTY_BASE*, COMMIT* aCommit )
                                 {
                                     s_told.push_back( aName );
                                     s_lastCommit = aCommit;
                                 } );
}
} // namespace


TEST( PropertyManager, ListenersOfTheClassThenOfItsDirectBasesOnly )
{
    registry().InheritsAfter( TYPE_HASH( CHILD ), TYPE_HASH( PARENT ) );
    registry().InheritsAfter( TYPE_HASH( PARENT ), TYPE_HASH( GRAND ) );
    // Registered from the top of the chain down, the reverse of the expected calls, so the order
    // cannot simply be that of registration.
    listenAs( TYPE_HASH( GRAND ), "grand" );
    listenAs( TYPE_HASH( PARENT ), "parent" );
    listenAs( TYPE_HASH( CHILD ), "child" );
    listenAs( TYPE_HASH( CHILD ), "child again" );

    s_told.clear();
    CHILD        child;
    INSPECTABLE* object = &child; // the dynamic type decides

    registry().NotifyPropertyChanged( object, nullptr );
    // Both listeners of CHILD run in the order they were added, then the one of its direct base.
    // GRAND is two steps away and hears nothing.
    EXPECT_EQ( s_told, ( std::vector<std::string>{ "child", "child again", "parent" } ) );

    s_told.clear();
    PARENT parent;
    registry().NotifyPropertyChanged( &parent, nullptr );
    // For a PARENT object, GRAND is the direct base and so is told.
    EXPECT_EQ( s_told, ( std::vector<std::string>{ "parent", "grand" } ) );
}


TEST( PropertyManager, OneManagedCommitAtATime )
{
    listenAs( TYPE_HASH( UNRELATED ), "unrelated" );
    UNRELATED object;
    char      outerStorage = 0;
    char      innerStorage = 0;
    COMMIT*   outer = reinterpret_cast<COMMIT*>( &outerStorage );
    COMMIT*   inner = reinterpret_cast<COMMIT*>( &innerStorage );

    // Notifies without naming a commit, so what the listener receives is the managed one, or null
    // if no handler is active.
    auto managed = [&]
    {
        registry().NotifyPropertyChanged( &object, nullptr );
        return s_lastCommit;
    };

    EXPECT_EQ( managed(), nullptr );

    {
        PROPERTY_COMMIT_HANDLER outerHandler( outer );
        EXPECT_EQ( managed(), outer );

        {
            // Declared before the handler so that it is listening when the constructor raises its
            // assertion; being destroyed in reverse order, it outlives the handler.
            ASSERT_RECORDER         recorder;
            PROPERTY_COMMIT_HANDLER innerHandler( inner );
            EXPECT_TRUE( recorder.Has( wxS( "PROPERTY_COMMIT_HANDLER" ),
                                       wxS( "\"PROPERTY_MANAGER::Instance().m_managedCommit == nullptr\"" ),
                                       wxS( "Can't have more than one managed commit at a time!" ) ) )
                    << recorder.Describe();
            // The refused handler did not replace the commit, so notifications still carry the
            // outer one.
            EXPECT_EQ( managed(), outer );
        }

        // The nested handler leaves the outer commit in place.
        EXPECT_EQ( managed(), outer );
    }

    EXPECT_EQ( managed(), nullptr );

    // A handler given no commit finds none to clear.
    ASSERT_RECORDER recorder;
    {
        // Null in the constructor leaves nothing managed. The destructor runs at the closing
        // brace, finds the commit already null and reports it, which is why the block ends before
        // the check.
        PROPERTY_COMMIT_HANDLER empty( nullptr );
    }
    EXPECT_TRUE( recorder.Has( wxS( "~PROPERTY_COMMIT_HANDLER" ),
                               wxS( "PROPERTY_MANAGER::Instance().m_managedCommit != nullptr" ),
                               wxS( "Something went wrong: m_managedCommit already null!" ) ) )
            << recorder.Describe();
}
