/* A forwarder for each function LAZY_FUNCTIONS lists (a header of LAZY_FORWARD( name ) lines).
   A forwarder jumps through its slot; the slot first holds a stub that opens the library, looks
   the function up, stores it in the slot and jumps there with the caller's registers untouched, so
   that every signature, variadic ones included, is forwarded alike. The forwarders are hidden:
   each binary keeps its own. LAZY_RESOLVE names the C function that finds a function. */

#if defined( __x86_64__ ) && defined( __ELF__ )

    .text

#define LAZY_FORWARD( name )                            \
    .globl name;                                        \
    .hidden name;                                       \
    .type name, @function;                              \
    .p2align 4;                                         \
name:                                                   \
    jmp *.Lslot_##name(%rip);                           \
    .size name, . - name;                               \
.Lresolve_##name:                                       \
    leaq .Lslot_##name(%rip), %r11;                     \
    leaq .Lname_##name(%rip), %r10;                     \
    jmp .Lresolve_common;                               \
    .pushsection .data;                                 \
    .p2align 3;                                         \
.Lslot_##name:                                          \
    .quad .Lresolve_##name;                             \
    .popsection;                                        \
    .pushsection .rodata.str1.1, "aMS", @progbits, 1;   \
.Lname_##name:                                          \
    .asciz #name;                                       \
    .popsection;

#include LAZY_FUNCTIONS

/* r11: the slot, r10: the name. Saves the argument registers (rax holds the count of vector
   registers a variadic call passes), asks LAZY_RESOLVE for the function and jumps to it. */
    .p2align 4
.Lresolve_common:
    pushq %rbp
    movq %rsp, %rbp
    pushq %rdi
    pushq %rsi
    pushq %rdx
    pushq %rcx
    pushq %r8
    pushq %r9
    pushq %rax
    subq $136, %rsp
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    movq %r11, %rdi
    movq %r10, %rsi
    call LAZY_RESOLVE
    movq %rax, %r11
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    addq $136, %rsp
    popq %rax
    popq %r9
    popq %r8
    popq %rcx
    popq %rdx
    popq %rsi
    popq %rdi
    popq %rbp
    jmp *%r11

#else
#error "lazy_forward forwards calls on x86-64 ELF systems only"
#endif

    .section .note.GNU-stack, "", @progbits
