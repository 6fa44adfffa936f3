#pragma once

/** Gives up the X selection that an outgoing file drag from the window offers, when that
    window still holds it. The framework then ends that drag, calling its completion, as it
    does when another program takes the selection. */
void releaseDragSelection (unsigned long window);
