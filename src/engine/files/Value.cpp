// Value: storage and the conversions between the scalar kinds.
#include "engine/files/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace ve {

namespace {

// The const container getters return references, so for a value of another kind they need an empty
// container that outlives the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

bool parseInt64(const std::string& text, int64_t& out) {
    const char* begin = text.c_str();
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
    while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r') {
        ++begin;
    }
    if (*begin == '+') {
        ++begin;
    }
    const char* end = text.c_str() + text.size();
    // Stops at the first character that does not fit: "12px" gives 12 and "2.5" gives 2 right
    // here. What goes on to strtod is text such as ".5", which ends as 0, or digits too large for
    // int64.
    auto [ptr, ec] = std::from_chars(begin, end, out);
    if (ec == std::errc() && ptr != begin) {
        return true;
    }
    // Not an integer text: a real number ("2.5") still reads as its integer part.
    char* realEnd = nullptr;
    double real = std::strtod(begin, &realEnd);
    if (realEnd == begin || !std::isfinite(real)) {
        return false;
    }
    // Just under 2^63 (about 9.223e18). Casting a double outside the int64 range is undefined, so
    // such numbers are refused first.
    if (real >= 9.2e18 || real <= -9.2e18) {
        return false;
    }
    out = static_cast<int64_t>(real);
    return true;
}

// Cuts toward zero, so -2.7 gives -2. NaN, infinities and values near or past the int64 limits
// give 0.
int64_t realToInt64(double real) {
    if (!std::isfinite(real) || real >= 9.2e18 || real <= -9.2e18) {
        return 0;
    }
    return static_cast<int64_t>(real);
}

std::string formatReal(double real) {
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof(buffer), real);
    if (ec != std::errc()) {
        return std::string();
    }
    return std::string(buffer, ptr);
}

}  // namespace

Value::Value(bool v) : m_type(Type::Boolean), m_bool(v) {}
Value::Value(int v) : m_type(Type::Integer), m_int(v) {}
Value::Value(int64_t v) : m_type(Type::Integer), m_int(v) {}
Value::Value(float v) : m_type(Type::Real), m_real(v) {}
Value::Value(double v) : m_type(Type::Real), m_real(v) {}
// A null pointer becomes an empty String, as std::string must not be built from null.
Value::Value(const char* v) : m_type(Type::String), m_string(v ? v : "") {}
Value::Value(std::string v) : m_type(Type::String), m_string(std::move(v)) {}
Value::Value(ValueVector v)
    : m_type(Type::Vector), m_vector(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : m_type(Type::Map), m_map(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& other) { copyFrom(other); }

Value::Value(Value&& other) noexcept
    : m_type(other.m_type),
      m_bool(other.m_bool),
      m_int(other.m_int),
      m_real(other.m_real),
      m_string(std::move(other.m_string)),
      m_vector(std::move(other.m_vector)),
      m_map(std::move(other.m_map)) {
    // The container pointers have moved out, so the source must stop calling itself a Vector or
    // Map; otherwise its getters would dereference null.
    other.m_type = Type::None;
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // Copy first: `other` may live inside this value's own container.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        m_type = other.m_type;
        m_bool = other.m_bool;
        m_int = other.m_int;
        m_real = other.m_real;
        m_string = std::move(other.m_string);
        m_vector = std::move(other.m_vector);
        m_map = std::move(other.m_map);
        other.m_type = Type::None;
    }
    return *this;
}

Value::~Value() = default;

// Drops the content of every kind, so nothing stale remains when the non-const container getters
// change the type.
void Value::reset() {
    m_type = Type::None;
    m_bool = false;
    m_int = 0;
    m_real = 0.0;
    m_string.clear();
    m_vector.reset();
    m_map.reset();
}

// Containers are cloned, and their elements copy themselves the same way, so the two trees share
// nothing. The cost grows with the whole tree.
void Value::copyFrom(const Value& other) {
    m_type = other.m_type;
    m_bool = other.m_bool;
    m_int = other.m_int;
    m_real = other.m_real;
    m_string = other.m_string;
    m_vector = other.m_vector ? std::make_unique<ValueVector>(*other.m_vector) : nullptr;
    m_map = other.m_map ? std::make_unique<ValueMap>(*other.m_map) : nullptr;
}

bool Value::asBool() const {
    switch (m_type) {
        case Type::Boolean:
            return m_bool;
        case Type::Integer:
            return m_int != 0;
        case Type::Real:
            return m_real != 0.0;
        case Type::String: {
            if (strcasecmp(m_string.c_str(), "true") == 0 ||
                strcasecmp(m_string.c_str(), "yes") == 0) {
                return true;
            }
            int64_t number = 0;
            // Other text counts as its integer part: "1" is true, "no" is false, and "0.5" is
            // false although a Real of 0.5 is true.
            return parseInt64(m_string, number) && number != 0;
        }
        default:
            return false;
    }
}

int64_t Value::asInt64() const {
    switch (m_type) {
        case Type::Boolean:
            return m_bool ? 1 : 0;
        case Type::Integer:
            return m_int;
        case Type::Real:
            return realToInt64(m_real);
        case Type::String: {
            int64_t number = 0;
            return parseInt64(m_string, number) ? number : 0;
        }
        default:
            return 0;
    }
}

// Numbers beyond the int range do not survive this cast; asInt64 keeps them.
int Value::asInt() const { return static_cast<int>(asInt64()); }

double Value::asDouble() const {
    switch (m_type) {
        case Type::Boolean:
            return m_bool ? 1.0 : 0.0;
        case Type::Integer:
            return static_cast<double>(m_int);
        case Type::Real:
            return m_real;
        case Type::String: {
            char* end = nullptr;
            double real = std::strtod(m_string.c_str(), &end);
            // Text that does not start with a number gives 0.0, and trailing text is ignored.
            // Unlike the integer path, "inf" and "nan" pass through.
            return end == m_string.c_str() ? 0.0 : real;
        }
        default:
            return 0.0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

// Null, Vector and Map give an empty text, so an empty result does not prove that the value is an
// empty String.
std::string Value::asString() const {
    switch (m_type) {
        case Type::Boolean:
            return m_bool ? "true" : "false";
        case Type::Integer:
            return std::to_string(m_int);
        case Type::Real:
            return formatReal(m_real);
        case Type::String:
            return m_string;
        default:
            return std::string();
    }
}

// Never converts: any other kind reads as an empty list and the value stays as it is.
const ValueVector& Value::asValueVector() const {
    return m_type == Type::Vector ? *m_vector : kEmptyVector;
}

const ValueMap& Value::asValueMap() const { return m_type == Type::Map ? *m_map : kEmptyMap; }

// Converts in place: a value of another kind loses its content and becomes an empty list. Use a
// const reference just to look. The property list readers rely on this to turn a null into a
// container.
ValueVector& Value::asValueVector() {
    if (m_type != Type::Vector) {
        reset();
        m_type = Type::Vector;
        m_vector = std::make_unique<ValueVector>();
    }
    return *m_vector;
}

ValueMap& Value::asValueMap() {
    if (m_type != Type::Map) {
        reset();
        m_type = Type::Map;
        m_map = std::make_unique<ValueMap>();
    }
    return *m_map;
}

// Kinds are compared before content and nothing is converted, so Integer 1 and Real 1.0 differ.
bool Value::operator==(const Value& other) const {
    if (m_type != other.m_type) {
        return false;
    }
    switch (m_type) {
        case Type::None:
            return true;
        case Type::Boolean:
            return m_bool == other.m_bool;
        case Type::Integer:
            return m_int == other.m_int;
        case Type::Real:
            // Exact comparison, so a Real holding NaN is not equal even to itself.
            return m_real == other.m_real;
        case Type::String:
            return m_string == other.m_string;
        case Type::Vector:
            // Compares the lists and not the pointers, element by element through this same
            // operator.
            return *m_vector == *other.m_vector;
        case Type::Map:
            return *m_map == *other.m_map;
    }
    return false;
}

}  // namespace ve
