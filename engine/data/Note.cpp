/*
 * Registers the note component so scene data can set its text.
 */
#include "engine/data/Note.h"

#include "engine/data/Reflect.h"

namespace engine {

SKY_COMPONENT(Note, Component) { t.Field("text", &Note::text); }

}  // namespace engine
