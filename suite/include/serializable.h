#ifndef SERIALIZABLE_H
#define SERIALIZABLE_H

namespace google::protobuf
{
class Any;
}

/// An object that can be written into and read from an API message packed in an Any.
class SERIALIZABLE
{
public:
    virtual ~SERIALIZABLE() = default;

    virtual void Serialize( google::protobuf::Any& aContainer ) const = 0;

    /// False when aContainer holds no message of the expected type; the object is then unchanged.
    virtual bool Deserialize( const google::protobuf::Any& aContainer ) = 0;
};

#endif
