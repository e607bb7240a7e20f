{ Вычислить факториалы чисел от 1 до 6 рекурсивной функцией:
  n! = n · (n − 1)!, а 1! = 1. }
program factorial;
var
  i: integer;

function Fact(n: integer): integer;
begin
  if n <= 1 then
    Fact := 1
  else
    Fact := n * Fact(n - 1);
end;

begin
  for i := 1 to 6 do
    writeln(i, '! = ', Fact(i));
end.
