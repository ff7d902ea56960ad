#ifndef TEST_ITEMS_H
#define TEST_ITEMS_H

#include <eda_group.h>
#include <eda_item.h>

/// A concrete design item for tests.
class TEST_ITEM : public EDA_ITEM
{
public:
    explicit TEST_ITEM( ORVIL_T aType = SCH_TEXT_T, EDA_ITEM* aParent = nullptr ) : EDA_ITEM( aParent, aType ) {}

    TEST_ITEM( const TEST_ITEM& aOther ) = default;
    TEST_ITEM& operator=( const TEST_ITEM& aOther ) = default;

    wxString GetClassName() const override { return wxS( "TEST_ITEM" ); }
    bool     SupportsTextReplace() const override { return m_supportsReplace; }

    bool m_supportsReplace = false;
};


/// A group item: a design item that also holds members.
class TEST_GROUP : public TEST_ITEM, public EDA_GROUP
{
public:
    TEST_GROUP() : TEST_ITEM( SCH_GROUP_T ) {}

    EDA_ITEM* AsEdaItem() override { return this; }
};

#endif
