/*
 * Picks a guest's name at random from three fixed tables, one of surnames and one of first names
 * for each sex. DrawGuestNames draws twice through the same helper and returns pointers to string
 * literals, so the caller has nothing to free. Nothing records which names were given out, so two
 * guests can share a full name.
 */
#include "people/GuestNames.h"

#include "platform/Random.h"

namespace {

// The list must hold exactly kGuestNameTableSize names. A longer one does not compile, but a
// shorter one does and leaves null pointers at its end, which Draw would then hand out.
constexpr const char* kSurnames[kGuestNameTableSize] = {
    "Abercrombie", "Ackers", "Alfred", "Baker", "Barton", "Corwin", "Conway", "Edward", "Gifford", "Hanzel",
    "Hayman", "Hogan", "Kerr", "Morgan", "Newbury", "Osborn", "Oswald", "Randal", "Reed", "Reynold", "Richard",
    "Richmond", "Roberts", "Skidmore", "Sellick", "Stanwood", "Stapleton", "Walter", "Weller", "Whitney",
    "Affleck", "Campbell", "Blair", "Ballard", "Connor", "Mckie", "Owen", "Sullivan", "Bing", "Hecker", "Rayner",
    "Stover", "Stryker", "Bushnell", "Brill", "Hoffman", "Keese", "Lansing", "Manser", "Rutgers", "Angus",
    "Appleby", "Astor", "Barstow", "Beckley", "Birch", "Bellamy", "Bolton", "Brooks", "Caldwell", "Clifton",
    "Cobb", "Dudley", "Dole", "Davenport", "Dyke", "Ely", "Felton", "Garfield", "Garnet", "Gill", "Fremont",
    "Fulham", "Hampton", "Hanley", "Houghton", "Hyde", "Keith", "Kirby", "Langton", "Leigh", "Lincohn", "Linton",
    "Ludlow", "Milton", "Smith", "Johnson", "Jackson", "Brown", "White", "Jones", "Green", "Jamison", "Frank",
    "Peterson", "Stevens", "Williams", "Andrews", "Roland", "Snow"
};

// Some of these names are surnames too, such as Jackson, Connor and Richard, so a guest can be
// called Jackson Jackson.
constexpr const char* kMaleFirstNames[kGuestNameTableSize] = {
    "Jacob", "Michael", "Matthew", "Nicholas", "Christopher", "Joshua", "Austin", "Tyler", "Brandon", "Joseph",
    "Andrew", "Daniel", "Ryan", "Zachary", "Anthony", "Dylan", "David", "Jonathan", "William", "James", "Jesse",
    "Brendan", "Patrick", "Luke", "Angel", "Dakota", "Lucas", "Chase", "Cole", "Seth", "Nathaniel", "Jeremy",
    "Alejandro", "Ian", "Tristan", "Jeffrey", "Jake", "Garrett", "Victor", "Jackson", "Marcus", "Trevor",
    "Bradley", "Brett", "Bryce", "Adrian", "Evan", "Gavin", "Paul", "Tanner", "Colton", "Dalton", "Kenneth",
    "Spencer", "Xavier", "John", "Alexander", "Justin", "Jordan", "Noah", "Robert", "Brian", "Jose", "Steve",
    "Kyle", "Kevin", "Christian", "Samuel", "Eric", "Benjamin", "Thomas", "Hunter", "Ethan", "Sean", "Devin",
    "Cameron", "Nathan", "Aaron", "Caleb", "Connor", "Cody", "Jason", "Luis", "Timothy", "Isaac", "Adam", "Jared",
    "Charles", "Jesus", "Richard", "Gabriel", "Mark", "Jack", "Isaiah", "Juan", "Logan", "Alex", "Antonio",
    "Carlos", "Elijah"
};

constexpr const char* kFemaleFirstNames[kGuestNameTableSize] = {
    "Emily", "Sarah", "Brianna", "Samantha", "Hailey", "Ashley", "Kaitlyn", "Madison", "Hannah", "Alexis",
    "Jessica", "Alyssa", "Abigail", "Kayla", "Megan", "Katherine", "Taylor", "Elizabeth", "Makayla", "Rachel",
    "Jasmine", "Olivia", "Victoria", "Emma", "Anna", "Rebecca", "Natalie", "Courtney", "Lauren", "Sydney",
    "Amanda", "Nicole", "Destiny", "Stephanie", "Morgan", "Julia", "Sierra", "Brittany", "Grace", "Danielle",
    "Jennifer", "Kaylee", "Mackenzie", "Alexandra", "Savannah", "Amber", "Jordan", "Kylie", "Shelby", "Christina",
    "Jacqueline", "Gabriella", "Maria", "Erica", "Gabrielle", "Madeline", "Erin", "Mary", "Marissa", "Andrea",
    "Vanessa", "Kimberly", "Michelle", "Riley", "Brooke", "Bailey", "Kiara", "Cassandra", "Chloe", "Sophia",
    "Alexandria", "Cassidy", "Kelly", "Melissa", "Kelsey", "Laura", "Miranda", "Jade", "Paige", "Sabrina",
    "Casey", "Molly", "Katie", "Alicia", "Isabel", "Leslie", "Lily", "Alexa", "Caroline", "Mariah", "Jenna",
    "Angela", "Veronica", "Chelsea", "Autumn", "Diana", "Faith", "Shannon", "Bethany", "Bianca"
};

// Taking the table as a reference to an array of the exact size makes the compiler refuse any
// other length, so the divisor below matches the table.
const char* Draw(const char* const (&table)[kGuestNameTableSize]) {
  // The remainder is the index: a random value of 237 gives 37, which is Sullivan in the surname
  // table.
  return table[platform::Random() % kGuestNameTableSize];
}

}  // namespace

GuestNames DrawGuestNames(bool male) {
  GuestNames names;
  // Separate statements fix the order of the two draws; swapping them would give other names for
  // the same run of random numbers.
  names.surname = Draw(kSurnames);
  names.firstName = Draw(male ? kMaleFirstNames : kFemaleFirstNames);
  return names;
}
