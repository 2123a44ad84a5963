// Value: the generic value that property lists are read into and written from: nothing,
// a boolean, an integer, a real, a text, a list (ValueVector) or a dictionary (ValueMap).
// Readers convert between the scalar kinds, so a number stored in a file reads as text too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ve {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
public:
    enum class Type { None, Boolean, Integer, Real, String, Vector, Map };

    Value() = default;
    Value(bool v);
    Value(int v);
    Value(int64_t v);
    Value(float v);
    Value(double v);
    Value(const char* v);
    Value(std::string v);
    Value(ValueVector v);
    Value(ValueMap v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return m_type; }
    bool isNull() const { return m_type == Type::None; }

    // Scalar conversions. Texts are parsed ("12" reads as 12, "true"/"yes" as true); a
    // value that has no sensible reading gives 0, false or an empty text.
    bool asBool() const;
    int asInt() const;
    int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    // The container kinds. The const readers give an empty container when the value is of
    // another kind; the mutable ones first turn such a value into an empty container.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& other) const;

private:
    void reset();
    void copyFrom(const Value& other);

    Type m_type = Type::None;
    bool m_bool = false;
    int64_t m_int = 0;
    double m_real = 0.0;
    std::string m_string;
    std::unique_ptr<ValueVector> m_vector;
    std::unique_ptr<ValueMap> m_map;
};

}  // namespace ve
